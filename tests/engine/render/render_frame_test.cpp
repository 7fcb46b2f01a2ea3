#include "engine/render/render_frame.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

using namespace engine;

namespace {

class RenderFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        MaterialLibrary::Reset();
        Screen::width = 1280;
        Screen::height = 720;
        auto* camObject = SceneObject::Create("Main Camera");
        camObject->tag = "MainCamera";
        camera = camObject->AddComponent<Camera>();
        camObject->transform().SetPosition({0, 10, -30});
        camObject->transform().LookAt({0, 0, 0});
        dirt = std::make_shared<Material>();
        dirt->name = "TestDirt";
        MaterialLibrary::Register(dirt);
    }
    void TearDown() override {
        Runtime::Reset();
        MaterialLibrary::Reset();
    }

    MeshRenderer* Cube(Vector3 at, const char* material = "TestDirt", const char* mesh = "cube") {
        auto* o = SceneObject::Create("Cube");
        o->transform().SetPosition(at);
        o->AddComponent<MeshFilter>()->meshName = mesh;
        auto* r = o->AddComponent<MeshRenderer>();
        r->materialName = material;
        return r;
    }

    RenderFrame Build() {
        RenderFrame frame;
        builder.Build(*camera, frame);
        return frame;
    }

    Camera* camera = nullptr;
    std::shared_ptr<Material> dirt;
    RenderFrameBuilder builder;
};

}  // namespace

TEST_F(RenderFrameTest, ThousandsOfCubesWithOneMaterialAreOneBatch) {
    for (int x = 0; x < 50; ++x)
        for (int z = 0; z < 100; ++z) Cube({(x - 25) * 0.3048f, 0, (z - 50) * 0.3048f});
    RenderFrame frame;
    builder.Build(*camera, frame);
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.opaque[0].instances.size(), 5000u);
    EXPECT_EQ(frame.opaque[0].mesh, Mesh::Primitive("cube"));
    EXPECT_EQ(frame.opaque[0].material, dirt);
    // The same storage serves the next frame.
    builder.Build(*camera, frame);
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.opaque[0].instances.size(), 5000u);
}

TEST_F(RenderFrameTest, BatchesSplitByMeshAndMaterialAndHiddenRenderersAreLeftOut) {
    MeshRenderer* a = Cube({0, 0, 0});
    MeshRenderer* b = Cube({1, 0, 0});
    MeshRenderer* c = Cube({2, 0, 0});
    Cube({3, 0, 0}, "TestDirt", "sphere");
    Cube({4, 0, 0}, "TestDirt", "no-such-mesh");  // warned about, not drawn
    auto frame = Build();
    EXPECT_EQ(frame.opaque.size(), 2u);

    b->material()->color = Color::red();  // its own instance: a batch of its own
    c->SetEnabled(false);
    frame = Build();
    ASSERT_EQ(frame.opaque.size(), 3u);
    size_t total = 0;
    for (auto& batch : frame.opaque) total += batch.instances.size();
    EXPECT_EQ(total, 3u);

    a->sceneObject().SetActive(false);
    Destroy(b->sceneObject());
    Runtime::FlushDestroys();
    frame = Build();
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.opaque[0].mesh, Mesh::Primitive("sphere"));
}

TEST_F(RenderFrameTest, ObjectsOutsideTheViewAreCulledButMayStillCastShadows) {
    auto* sunObject = SceneObject::Create("Sun");
    sunObject->transform().SetEulerAngles({50, 30, 0});
    auto* sun = sunObject->AddComponent<Light>();
    sun->shadows = LightShadows::Soft;
    Cube({0, 0, 0});
    Cube({0, 0, -60});   // behind the camera, far from the shadowed area
    Cube({0, 40, -25});  // above the camera, out of view, yet close enough to cast
    auto frame = Build();
    EXPECT_TRUE(frame.hasSun);
    EXPECT_TRUE(frame.sunShadows);
    EXPECT_EQ(frame.visibleRenderers, 1);
    EXPECT_EQ(frame.culledRenderers, 2);
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.opaque[0].instances.size(), 1u);
    EXPECT_EQ(frame.opaque[0].shadowInstances.size(), 2u);
    // The visible cube lies inside the shadow map.
    const Vector3 p = frame.shadowViewProjection.MultiplyPoint({0, 0, 0});
    EXPECT_LT(std::fabs(p.x), 1.0f);
    EXPECT_LT(std::fabs(p.y), 1.0f);
    EXPECT_LT(std::fabs(p.z), 1.0f);
    EXPECT_NEAR(Vector3::Dot(frame.toSun, sunObject->transform().forward()), -1.0f, 1e-5f);
}

TEST_F(RenderFrameTest, TransparentRenderersAndParticlesAreSortedFarthestFirst) {
    auto glass = std::make_shared<Material>();
    glass->name = "TestGlass";
    glass->color.a = 0.5f;
    MaterialLibrary::Register(glass);
    Cube({0, 0, 10}, "TestGlass");
    Cube({0, 0, -10}, "TestGlass");
    Cube({0, 0, 0}, "TestGlass");
    for (float z : {-5.0f, 5.0f}) {
        auto* o = SceneObject::Create("Smoke");
        o->transform().SetPosition({0, 0, z});
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->main.simulationSpace = ParticleSimulationSpace::World;
        ps->Emit(3);
    }
    auto frame = Build();
    EXPECT_TRUE(frame.opaque.empty());
    ASSERT_EQ(frame.transparent.size(), 3u);
    EXPECT_GT(frame.transparent[0].depth, frame.transparent[1].depth);
    EXPECT_GT(frame.transparent[1].depth, frame.transparent[2].depth);
    ASSERT_EQ(frame.particles.size(), 2u);
    EXPECT_GT(frame.particles[0].depth, frame.particles[1].depth);
    EXPECT_EQ(frame.particles[0].quads.size(), 3u);
}

TEST_F(RenderFrameTest, TheCullingMaskSkipsLayersAndPointLightsAreGathered) {
    MeshRenderer* hidden = Cube({0, 0, 0});
    hidden->sceneObject().layer = 5;
    Cube({1, 0, 0});
    camera->cullingMask = ~(1 << 5);
    auto* lamp = SceneObject::Create("Lamp");
    lamp->transform().SetPosition({0, 3, 0});
    auto* spot = lamp->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->spotAngle = 60;
    spot->intensity = 2;
    auto frame = Build();
    ASSERT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.opaque[0].instances.size(), 1u);
    EXPECT_FALSE(frame.hasSun);
    ASSERT_EQ(frame.pointLights.size(), 1u);
    EXPECT_NEAR(frame.pointLights[0].spotCos, std::cos(30.0f * Mathf::Deg2Rad), 1e-5f);
    EXPECT_FLOAT_EQ(frame.pointLights[0].color.r, 2.0f);
}

TEST_F(RenderFrameTest, StillCubesOnAGridMergeIntoMeshesOfTheirExposedFaces) {
    std::vector<MeshRenderer*> cells;
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
            MeshRenderer* r = Cube({x * 0.3048f, 0.1524f, z * 0.3048f});
            r->transform().SetLocalScale({0.3048f, 0.3048f, 0.3048f});
            cells.push_back(r);
        }
    MeshRenderer* moving = Cube({-2, 0.5f, 0});
    MeshRenderer* turned = Cube({2, 3, 0});
    turned->transform().SetEulerAngles({0, 30, 0});

    // Not yet: a cube merges once it has been still for two frames.
    RenderFrame frame = Build();
    EXPECT_EQ(frame.mergedCubes, 0);
    Build();
    auto step = [&] {
        moving->transform().SetPosition(moving->transform().position() + Vector3{0, 0.01f, 0});
        return Build();
    };
    frame = step();
    EXPECT_EQ(frame.mergedCubes, 100);
    // The grid is one mesh of 100 tops, 100 bottoms and 40 sides; the moving and the turned
    // cube stay instances of the cube mesh.
    size_t faces = 0, cubeInstances = 0;
    for (const RenderBatch& b : frame.opaque) {
        if (b.mesh == Mesh::Primitive("cube")) {
            cubeInstances += b.instances.size();
        } else {
            EXPECT_EQ(b.material, dirt);
            EXPECT_EQ(b.instances.size(), 1u);
            faces += b.mesh->indices.size() / 6;
        }
    }
    EXPECT_EQ(faces, 240u);
    EXPECT_EQ(cubeInstances, 2u);

    // Digging a cell in the middle opens four side faces and loses a top and a bottom.
    cells[55]->SetEnabled(false);
    frame = step();
    faces = 0;
    for (const RenderBatch& b : frame.opaque)
        if (b.mesh != Mesh::Primitive("cube")) faces += b.mesh->indices.size() / 6;
    EXPECT_EQ(frame.mergedCubes, 99);
    EXPECT_EQ(faces, 242u);

    // A cell with its own material moves to a group of its own; a cell that moves leaves until
    // it is still again.
    cells[0]->material()->color = Color::red();
    cells[99]->transform().SetPosition({0, 5, 0});
    frame = step();
    EXPECT_EQ(frame.mergedCubes, 98);
    size_t redBatches = 0;
    for (const RenderBatch& b : frame.opaque) redBatches += b.material == cells[0]->sharedMaterial();
    EXPECT_EQ(redBatches, 1u);
    step();
    frame = step();
    EXPECT_EQ(frame.mergedCubes, 99);
}
