#include "engine/render/render_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_quality.h"
#include "tests/support/headless_test.h"

using namespace engine;

namespace {

class RenderFrameTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        MaterialLibrary::Reset();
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
        HeadlessTest::TearDown();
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

    // Cell faces in the merged meshes of a frame, by area: merged faces share triangles.
    static double MergedFaces(const RenderFrame& frame, float cell) {
        double area = 0;
        for (const RenderBatch& b : frame.opaque) {
            if (b.mesh == Mesh::Primitive("cube")) continue;
            const Mesh& m = *b.mesh;
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                const Vector3 p = m.positions[m.indices[i]];
                area +=
                    Vector3::Cross(m.positions[m.indices[i + 1]] - p, m.positions[m.indices[i + 2]] - p).magnitude() *
                    0.5;
            }
        }
        return area / (static_cast<double>(cell) * cell);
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
    Cube({0, 0, -90});   // behind the camera, far from the shadowed area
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

// Each quality level's gather: Low leaves the sun's shadows out altogether (no casters for a
// shadow pass), Medium keeps them in a smaller map, High is the light's own choice.
TEST_F(RenderFrameTest, TheQualityLevelDecidesOnShadowCastersAndTheMapSize) {
    auto* sunObject = SceneObject::Create("Sun");
    sunObject->transform().SetEulerAngles({50, 30, 0});
    sunObject->AddComponent<Light>()->shadows = LightShadows::Soft;
    Cube({0, 0, 0});
    Cube({0, 40, -25});  // out of view, a caster only
    struct Case {
        QualityLevel level;
        bool shadows;
        int mapSize;
        size_t casters;
    };
    for (const Case c :
         {Case{QualityLevel::High, true, RenderFrame::kShadowMapSize, 2}, Case{QualityLevel::Medium, true, 1024, 2},
          Case{QualityLevel::Low, false, 0, 0}, Case{QualityLevel::High, true, RenderFrame::kShadowMapSize, 2}}) {
        RenderQuality::SetCurrent(RenderQuality::ForLevel(c.level));
        const RenderFrame frame = Build();
        const std::string_view name = QualityLevelName(c.level);
        EXPECT_EQ(frame.sunShadows, c.shadows) << name;
        EXPECT_TRUE(frame.softShadows) << name << ": the light's wish stays for the renderer";
        if (c.shadows) {
            EXPECT_EQ(frame.shadowMapSize, c.mapSize) << name;
        }
        size_t casters = 0, visible = 0;
        for (const RenderBatch& b : frame.opaque) {
            casters += b.shadowInstances.size();
            visible += b.instances.size();
        }
        EXPECT_EQ(casters, c.casters) << name;
        EXPECT_EQ(visible, 1u) << name << ": every level draws what is in view";
    }
    RenderQuality::SetCurrent(RenderQuality::ForLevel(QualityLevel::High));
}

// The shadow map is redrawn only when its box changes, so the box stays put while the camera
// turns a little, yet always covers what the camera sees within the shadow distance.
TEST_F(RenderFrameTest, TheShadowBoxStaysPutWhileTheViewMovesWithinIt) {
    auto* sunObject = SceneObject::Create("Sun");
    sunObject->transform().SetEulerAngles({50, 30, 0});
    sunObject->AddComponent<Light>()->shadows = LightShadows::Soft;
    Cube({0, 0, 0});
    Transform& cam = camera->transform();
    auto covers = [](const RenderFrame& f, Vector3 p) {
        const Vector3 q = f.shadowViewProjection.MultiplyPoint(p);
        return std::fabs(q.x) <= 1.0f && std::fabs(q.y) <= 1.0f && std::fabs(q.z) <= 1.0f;
    };
    const RenderFrame first = Build();
    int moves = 0;
    Matrix4x4 last = first.shadowViewProjection;
    for (int step = 1; step <= 120; ++step) {
        // Turn on the spot half a degree a frame.
        cam.SetEulerAngles({15, step * 0.5f, 0});
        const RenderFrame f = Build();
        if (!(std::memcmp(f.shadowViewProjection.m, last.m, sizeof(last.m)) == 0)) ++moves;
        last = f.shadowViewProjection;
        // The view's shadowed part: points along the view out to the shadow distance.
        for (float d : {1.0f, 10.0f, 29.0f})
            EXPECT_TRUE(covers(f, cam.position() + cam.forward() * d)) << "step " << step << " at " << d;
    }
    EXPECT_GT(moves, 0);
    EXPECT_LT(moves, 12);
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
    size_t cubeInstances = 0, mergedTriangles = 0;
    for (const RenderBatch& b : frame.opaque) {
        if (b.mesh == Mesh::Primitive("cube")) {
            cubeInstances += b.instances.size();
        } else {
            EXPECT_EQ(b.material, dirt);
            EXPECT_EQ(b.instances.size(), 1u);
            mergedTriangles += b.mesh->indices.size() / 3;
        }
    }
    EXPECT_NEAR(MergedFaces(frame, 0.3048f), 240.0, 0.01);
    EXPECT_EQ(cubeInstances, 2u);
    // Faces of one material in a plane merge: far fewer than two triangles a face.
    EXPECT_LT(mergedTriangles, 100u);

    // Digging a cell in the middle opens four side faces and loses a top and a bottom.
    cells[55]->SetEnabled(false);
    frame = step();
    EXPECT_EQ(frame.mergedCubes, 99);
    EXPECT_NEAR(MergedFaces(frame, 0.3048f), 242.0, 0.01);

    // A cell with its own material gets a mesh of its own, and the faces between it and its
    // neighbours stay hidden; a cell that moves leaves until it is still again.
    cells[0]->material()->color = Color::red();
    cells[99]->transform().SetPosition({0, 5, 0});
    frame = step();
    EXPECT_EQ(frame.mergedCubes, 98);
    size_t redBatches = 0;
    for (const RenderBatch& b : frame.opaque) redBatches += b.material == cells[0]->sharedMaterial();
    EXPECT_EQ(redBatches, 1u);
    EXPECT_NEAR(MergedFaces(frame, 0.3048f), 240.0, 0.01);
    step();
    frame = step();
    EXPECT_EQ(frame.mergedCubes, 99);
}

// Merged faces must close up: every edge of a triangle is the edge of another triangle the other
// way round (no T-junction pinholes, also across chunk borders), every triangle faces the way
// of its normal, and textured faces keep their texture's corners.
TEST_F(RenderFrameTest, MergedCubesFormAClosedSurfaceAcrossMaterialsAndChunks) {
    auto dark = std::make_shared<Material>();
    dark->name = "TestDark";
    MaterialLibrary::Register(dark);
    auto tiled = std::make_shared<Material>();
    tiled->name = "TestTiled";
    tiled->mainTexture = Texture::Solid(200, 200, 200);
    MaterialLibrary::Register(tiled);
    const float cell = 0.5f;
    int cubes = 0;
    // 40 x 3 x 36 cells from -4: across chunk borders on every axis, with a pit dug in.
    for (int x = -4; x < 36; ++x)
        for (int y = -1; y < 2; ++y)
            for (int z = -4; z < 32; ++z) {
                if (y == 1 && x > 10 && x < 20 && z > 5 && z < 12) continue;
                if (y == 1 && (x + z) % 9 == 0 && x > 25) continue;
                const char* material = (x + z) % 7 == 0 ? "TestDark" : (x * z) % 11 == 5 ? "TestTiled" : "TestDirt";
                MeshRenderer* r = Cube({x * cell, y * cell, z * cell}, material);
                r->transform().SetLocalScale({cell, cell, cell});
                ++cubes;
            }
    Build();
    Build();
    const RenderFrame frame = Build();
    ASSERT_EQ(frame.mergedCubes, cubes);

    std::map<std::array<float, 6>, int> edges;
    size_t triangles = 0, tiledFaces = 0;
    for (const RenderBatch& b : frame.opaque) {
        const Mesh& m = *b.mesh;
        ASSERT_NE(b.mesh, Mesh::Primitive("cube"));
        ASSERT_TRUE(m.Validate().empty());
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const uint32_t t[3] = {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
            const Vector3 p0 = m.positions[t[0]], p1 = m.positions[t[1]], p2 = m.positions[t[2]];
            EXPECT_GT(Vector3::Dot(Vector3::Cross(p1 - p0, p2 - p0), m.normals[t[0]]), 0.0f);
            for (int k = 0; k < 3; ++k) {
                const Vector3 a = m.positions[t[k]], c = m.positions[t[(k + 1) % 3]];
                ++edges[{a.x, a.y, a.z, c.x, c.y, c.z}];
                --edges[{c.x, c.y, c.z, a.x, a.y, a.z}];
            }
            ++triangles;
        }
        if (b.material->name == "TestTiled") {
            // One face a cell, its texture from 0 to 1 across it.
            EXPECT_EQ(m.indices.size() % 6, 0u);
            for (Vector2 uv : m.uvs) {
                EXPECT_TRUE(uv.x == 0.0f || uv.x == 1.0f) << uv.x;
                EXPECT_TRUE(uv.y == 0.0f || uv.y == 1.0f) << uv.y;
            }
            tiledFaces += m.indices.size() / 6;
        }
    }
    int open = 0;
    for (const auto& [edge, count] : edges) open += count != 0;
    EXPECT_EQ(open, 0) << "edges without a twin";
    EXPECT_GT(tiledFaces, 0u);
    // Per-cell faces would be two triangles each.
    EXPECT_LT(triangles, 2 * MergedFaces(frame, cell));
}

namespace {

bool SameBytes(const void* a, const void* b, size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; }

template <class T>
bool SameArray(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size() * sizeof(T));
}

// Merged meshes are made afresh by a full gather, so they are compared by what they hold.
bool SameMesh(const Mesh& a, const Mesh& b) {
    return SameArray(a.positions, b.positions) && SameArray(a.normals, b.normals) && SameArray(a.uvs, b.uvs) &&
           SameArray(a.indices, b.indices);
}

// Everything the window's renderer draws from a frame, in the order it draws it.
void ExpectSameDraws(const RenderFrame& kept, const RenderFrame& fresh, const std::string& when) {
    EXPECT_EQ(kept.visibleRenderers, fresh.visibleRenderers) << when;
    EXPECT_EQ(kept.culledRenderers, fresh.culledRenderers) << when;
    EXPECT_EQ(kept.mergedCubes, fresh.mergedCubes) << when;
    ASSERT_EQ(kept.opaque.size(), fresh.opaque.size()) << when;
    for (size_t i = 0; i < kept.opaque.size(); ++i) {
        const RenderBatch& a = kept.opaque[i];
        const RenderBatch& b = fresh.opaque[i];
        EXPECT_TRUE(a.mesh == b.mesh || SameMesh(*a.mesh, *b.mesh)) << when << ": mesh of batch " << i;
        EXPECT_EQ(a.material, b.material) << when << ": material of batch " << i;
        EXPECT_EQ(a.castShadows, b.castShadows) << when;
        EXPECT_EQ(a.receiveShadows, b.receiveShadows) << when;
        EXPECT_EQ(a.drawOrder, b.drawOrder) << when << ": batch " << i;
        EXPECT_TRUE(SameArray(a.instances, b.instances)) << when << ": instances of batch " << i;
        EXPECT_TRUE(SameArray(a.shadowInstances, b.shadowInstances)) << when << ": casters of batch " << i;
    }
    ASSERT_EQ(kept.transparent.size(), fresh.transparent.size()) << when;
    for (size_t i = 0; i < kept.transparent.size(); ++i) {
        const TransparentDraw& a = kept.transparent[i];
        const TransparentDraw& b = fresh.transparent[i];
        EXPECT_EQ(a.mesh, b.mesh) << when;
        EXPECT_EQ(a.material, b.material) << when << ": transparent draw " << i;
        EXPECT_TRUE(SameBytes(a.model.m, b.model.m, sizeof(a.model.m))) << when << ": transparent draw " << i;
        EXPECT_EQ(a.depth, b.depth) << when;
        EXPECT_EQ(a.receiveShadows, b.receiveShadows) << when;
    }
}

}  // namespace

// The kept batches are brought up to date from what changed; after every kind of change they
// must draw exactly what a gather of every renderer from scratch draws, and a build in which
// nothing changed must look at no renderer at all.
TEST_F(RenderFrameTest, KeptBatchesDrawWhatAFullGatherDrawsThroughEveryKindOfChange) {
    auto* sunObject = SceneObject::Create("Sun");
    sunObject->transform().SetEulerAngles({50, 30, 0});
    sunObject->AddComponent<Light>()->shadows = LightShadows::Soft;
    auto dark = std::make_shared<Material>();
    dark->name = "TestDark";
    MaterialLibrary::Register(dark);
    auto glass = std::make_shared<Material>();
    glass->name = "TestGlass";
    glass->color.a = 0.5f;
    MaterialLibrary::Register(glass);
    camera->cullingMask = ~(1 << 5);

    // A block of dirt cells across chunk borders, a carried block (children of a parent that
    // moves), spheres, glass, and something far out of view.
    const float cell = 0.5f;
    std::vector<MeshRenderer*> cells;
    for (int x = -20; x < 20; ++x)
        for (int y = -2; y < 1; ++y)
            for (int z = -6; z < 30; ++z) {
                MeshRenderer* r = Cube({x * cell, y * cell, z * cell}, (x + z) % 5 == 0 ? "TestDark" : "TestDirt");
                r->transform().SetLocalScale({cell, cell, cell});
                cells.push_back(r);
            }
    // The cell at (x, y, z) of the block.
    auto at = [&](int x, int y, int z) { return cells[static_cast<size_t>(((x + 20) * 3 + (y + 2)) * 36 + (z + 6))]; };
    auto* carrier = SceneObject::Create("Carrier");
    carrier->transform().SetPosition({-6, 2, 0});
    std::vector<MeshRenderer*> carried;
    for (int i = 0; i < 4; ++i) {
        MeshRenderer* r = Cube({-6.0f + i * cell, 2, 0});
        r->transform().SetLocalScale({cell, cell, cell});
        r->transform().SetParent(&carrier->transform());
        carried.push_back(r);
    }
    std::vector<MeshRenderer*> balls;
    for (int i = 0; i < 5; ++i) balls.push_back(Cube({i * 2.0f - 4, 3, 5}, "TestDirt", "sphere"));
    std::vector<MeshRenderer*> panes;
    for (int i = 0; i < 3; ++i) panes.push_back(Cube({i * 1.5f, 1, -4}, "TestGlass"));
    Cube({0, 0, -200});

    RenderFrameBuilder fresh;
    fresh.keepBatches = false;
    RenderFrame keptFrame, freshFrame;
    auto compare = [&](const std::string& when) {
        builder.Build(*camera, keptFrame);
        fresh.Build(*camera, freshFrame);
        ExpectSameDraws(keptFrame, freshFrame, when);
    };
    for (int i = 0; i < 3; ++i) compare("at the start");
    // Every cube is on a grid, the far one too.
    ASSERT_EQ(keptFrame.mergedCubes, static_cast<int>(cells.size() + carried.size() + 1));
    compare("still");
    EXPECT_EQ(builder.updatedRenderers(), 0) << "a still scene looks at no renderer";

    MeshRenderer* spare = nullptr;
    const struct {
        const char* what;
        std::function<void()> change;
        // Renderers a build may look at for it (-1: any number, e.g. after a Watched write).
        int updates;
    } changes[] = {
        {"a merged cell moves",
         [&] {
             cells[100]->transform().SetPosition({0, 4, 0});
         },
         1},
        {"a ball moves",
         [&] {
             balls[1]->transform().Translate({0.5f, 0, 0});
         },
         1},
        {"the carrier moves its cubes",
         [&] {
             carrier->transform().Translate({0, 0, 1});
         },
         4},
        {"a cell is recoloured", [&] { cells[7]->material()->color = Color::red(); }, 1},
        {"a cell is dug (disabled)", [&] { cells[300]->SetEnabled(false); }, 1},
        {"a cell object is deactivated", [&] { cells[301]->sceneObject().SetActive(false); }, 1},
        {"cells on the sides of chunks are dug",
         [&] {
             at(-1, 0, 0)->SetEnabled(false);
             at(0, 0, -1)->SetEnabled(false);
             at(-1, -1, -1)->SetEnabled(false);
         },
         3},
        {"and one comes back", [&] { at(-1, -1, -1)->SetEnabled(true); }, 1},
        {"the dug cell comes back", [&] { cells[300]->SetEnabled(true); }, 1},
        {"a cell is destroyed",
         [&] {
             Destroy(cells[302]->sceneObject());
             Runtime::FlushDestroys();
         },
         1},
        {"a ball is destroyed",
         [&] {
             Destroy(balls[4]->sceneObject());
             Runtime::FlushDestroys();
         },
         1},
        {"cubes are created",
         [&] {
             spare = Cube({1, 6, 2});
         },
         1},
        {"a shared material turns transparent", [&] { dark->color.a = 0.4f; }, -1},
        {"and opaque again", [&] { dark->color.a = 1.0f; }, -1},
        {"a cell takes another material by name", [&] { cells[8]->materialName = "TestDark"; }, -1},
        {"a cell becomes a sphere", [&] { cells[9]->GetComponent<MeshFilter>()->meshName = "sphere"; }, -1},
        {"a cell goes to a hidden layer", [&] { cells[10]->sceneObject().layer = 5; }, -1},
        {"a ball stops casting shadows", [&] { balls[0]->castShadows = false; }, -1},
        {"a pane is turned",
         [&] {
             panes[1]->transform().SetEulerAngles({0, 40, 0});
         },
         1},
        {"a cell's own material gains a texture",
         [&] { cells[11]->material()->mainTexture = Texture::Solid(200, 200, 200); }, 1},
        {"a shared material gains a texture", [&] { dark->mainTexture = Texture::Solid(90, 60, 30); }, -1},
        {"a ball loses its filter",
         [&] {
             Destroy(balls[2]->GetComponent<MeshFilter>());
             Runtime::FlushDestroys();
         },
         1},
        {"the new cube moves and its neighbour is dug",
         [&] {
             spare->transform().Translate({0, 0.25f, 0});
             cells[400]->SetEnabled(false);
         },
         2},
    };
    for (const auto& c : changes) {
        c.change();
        compare(c.what);
        if (c.updates >= 0) {
            EXPECT_LE(builder.updatedRenderers(), c.updates) << c.what;
        }
        // The moved cubes settle and merge again over the next builds.
        for (int i = 0; i < 3; ++i) compare(std::string(c.what) + ", then still");
        EXPECT_EQ(builder.updatedRenderers(), 0) << c.what << ", then still";
    }
    // The cells merged all along, bar the ones gone, turned, or no longer cubes.
    EXPECT_GT(keptFrame.mergedCubes, static_cast<int>(cells.size()) - 10);
}
