/*
 * Checks the geometry of built-in primitives, the bookkeeping of Mesh, name lookup in MeshLibrary
 * and the faces that ChunkMesh builds from filled cells. The helpers work out a triangle's normal
 * and centre from the index array, and both the primitive and the chunk tests use them to prove
 * that winding agrees with the stored normals. Most expectations are counted or computed by hand
 * from small shapes, so a change in winding, cell placement or face culling shows up as a wrong
 * sign or number.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/render/chunk_mesh.h"

using namespace engine;

namespace {

// The cross product is left unnormalised because callers only use its sign. For (0,0,0), (0,1,0),
// (1,0,0) it gives (0,0,-1), towards a viewer looking along +Z who sees those corners run
// clockwise. A triangle without area gives zero and so fails the strict comparisons.
Vector3 FaceNormal(const Mesh& m, size_t tri) {
    const Vector3 a = m.positions[m.indices[tri * 3]], b = m.positions[m.indices[tri * 3 + 1]],
                  c = m.positions[m.indices[tri * 3 + 2]];
    return Vector3::Cross(b - a, c - a);
}

Vector3 Centroid(const Mesh& m, size_t tri) {
    return (m.positions[m.indices[tri * 3]] + m.positions[m.indices[tri * 3 + 1]] +
            m.positions[m.indices[tri * 3 + 2]]) /
           3.0f;
}

// Every triangle winds clockwise seen from the side its vertex normals point to.
void ExpectWindingMatchesNormals(const Mesh& m) {
    for (size_t t = 0; t < m.indices.size() / 3; ++t) {
        const Vector3 n =
            m.normals[m.indices[t * 3]] + m.normals[m.indices[t * 3 + 1]] + m.normals[m.indices[t * 3 + 2]];
        // A failed ASSERT leaves only this helper, so the calling test carries on. The indices and
        // normals are read unchecked, which is why callers run Validate first.
        ASSERT_GT(Vector3::Dot(FaceNormal(m, t), n), 0.0f) << m.name << " triangle " << t;
    }
}

}  // namespace

TEST(PrimitiveMeshTest, EachPrimitiveIsValidFacesOutwardAndHasItsSize) {
    struct Case {
        const char* name;
        Vector3 min, max;
        // False for the flat shapes, which enclose no volume and so have no inside point to test
        // against.
        bool closed;
    };
    const Case cases[] = {
        {"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {"wedge", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"plane", {-5, 0, -5}, {5, 0, 5}, false},
        {"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Mesh::Primitive(c.name);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Validate(), "");
        EXPECT_GT(m->triangleCount(), 0);
        ASSERT_EQ(m->normals.size(), m->positions.size());
        ASSERT_EQ(m->uvs.size(), m->positions.size());
        for (int axis = 0; axis < 3; ++axis) {
            // The tolerance leaves room for round shapes, whose flat facets may stop slightly
            // short of the ideal surface.
            EXPECT_NEAR(m->boundsMin()[axis], c.min[axis], 0.02f);
            EXPECT_NEAR(m->boundsMax()[axis], c.max[axis], 0.02f);
        }
        ExpectWindingMatchesNormals(*m);
        if (c.closed) {
            // Convex solids: every face turns away from a point inside.
            Vector3 centre;
            // The average of the vertices of a convex solid lies inside it, so it can serve as the
            // reference point for the outward test.
            for (const Vector3& p : m->positions) centre += p;
            centre /= static_cast<float>(m->positions.size());
            for (size_t t = 0; t < m->indices.size() / 3; ++t)
                ASSERT_GT(Vector3::Dot(FaceNormal(*m, t), Centroid(*m, t) - centre), 0.0f) << "triangle " << t;
        }
    }
    // Both calls return the same object, so editing a primitive in place would change it for
    // everyone who asked for it; copy it first.
    EXPECT_EQ(Mesh::Primitive("cube"), Mesh::Primitive("cube"));
    EXPECT_EQ(Mesh::Primitive("dodecahedron"), nullptr);
}

TEST(PrimitiveMeshTest, QuadFacesACameraLookingAlongPlusZAndPlaneFacesUp) {
    auto quad = Mesh::Primitive("quad");
    EXPECT_LT(FaceNormal(*quad, 0).z, 0.0f);
    auto plane = Mesh::Primitive("plane");
    EXPECT_GT(FaceNormal(*plane, 0).y, 0.0f);
    // The wedge's slope faces up and forward: it rises towards -Z.
    auto wedge = Mesh::Primitive("wedge");
    bool slope = false;
    // A 45 degree slope has a normal of about (0, 0.71, 0.71). An axis-aligned face has only one
    // non-zero component, so it cannot pass both tests.
    for (const Vector3& n : wedge->normals) slope |= n.y > 0.5f && n.z > 0.5f;
    EXPECT_TRUE(slope);
}

TEST(MeshTest, ValidateReportsInconsistentArrays) {
    Mesh m;
    m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.indices = {0, 1, 2};
    EXPECT_EQ(m.Validate(), "");
    // Three positions allow indices 0 to 2, so 3 is the first value out of range.
    m.indices = {0, 1, 3};
    EXPECT_NE(m.Validate().find("out of range"), std::string::npos);
    m.indices = {0, 1};
    EXPECT_NE(m.Validate().find("multiple of 3"), std::string::npos);
    // The indices are made valid again so that the normals are the only fault left. Normals may be
    // absent, as above, but one for three positions is an error.
    m.indices = {0, 1, 2};
    m.normals = {{0, 0, -1}};
    EXPECT_NE(m.Validate().find("normals"), std::string::npos);
}

TEST(MeshTest, CopiesGetTheirOwnIdAndChangesBumpTheVersion) {
    Mesh m;
    m.positions = {{0, 0, 0}, {0, 2, 0}, {1, 0, 3}};
    m.indices = {0, 1, 2};
    const uint64_t v = m.Version();
    m.MarkChanged();
    EXPECT_GT(m.Version(), v);
    // Each maximum comes from a different vertex, so bounds taken from any single vertex would
    // fail.
    EXPECT_EQ(m.boundsMax(), (Vector3{1, 2, 3}));
    Mesh copy(m);
    EXPECT_NE(copy.Id(), m.Id());
    m.RecalculateNormals();
    // With the first corner at the origin the face normal is (0,2,0) x (1,0,3) = (6,0,-2), scaled
    // to unit length.
    EXPECT_NEAR(Vector3::Dot(m.normals[0], Vector3::Cross(m.positions[1], m.positions[2]).normalized()), 1.0f, 1e-5f);
}

TEST(MeshLibraryTest, RegisteredMeshesAreFoundBeforePrimitives) {
    auto custom = std::make_shared<Mesh>();
    custom->name = "BoomArm";
    MeshLibrary::Register("BoomArm", custom);
    EXPECT_EQ(MeshLibrary::Find("BoomArm"), custom);
    EXPECT_EQ(MeshLibrary::Find("sphere"), Mesh::Primitive("sphere"));
    // The library is static, so clearing it also keeps BoomArm out of later tests.
    MeshLibrary::Clear();
    EXPECT_EQ(MeshLibrary::Find("BoomArm"), nullptr);
}

TEST(ChunkMeshTest, OnlyExposedFacesAreBuilt) {
    struct Case {
        const char* what;
        int size;
        std::vector<std::array<int, 3>> cleared;  // cells emptied after filling all
        int faces;
    };
    // A solid block shows 6 * n * n faces, 600 for n = 10. The inner hole adds its 6 walls. The
    // dug corner loses 3 outer faces and exposes 3 new ones, so it stays at 54. The column loses
    // its top and bottom and gains 4 walls in each of 3 cells, giving 64.
    const Case cases[] = {
        {"one cell", 1, {}, 6},
        {"a solid 10 block", 10, {}, 600},
        {"a hidden hole inside", 10, {{5, 5, 5}}, 606},
        {"a corner dug out", 3, {{0, 0, 0}}, 54},
        {"a column through", 3, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}}, 54 - 2 + 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkMesh chunk(c.size, c.size, c.size, 0.3048f);
        chunk.Fill(true);
        for (auto& cell : c.cleared) chunk.SetCell(cell[0], cell[1], cell[2], false);
        const Mesh& m = *chunk.mesh();
        EXPECT_EQ(chunk.FaceCount(), c.faces);
        EXPECT_EQ(m.triangleCount(), c.faces * 2);
        EXPECT_EQ(m.Validate(), "");
        ExpectWindingMatchesNormals(m);
    }
}

TEST(ChunkMeshTest, TwoNeighboursShareNoFaceAndTheMeshObjectIsReused) {
    ChunkMesh chunk(4, 2, 3, 0.5f, {10, 0, 0});
    chunk.SetCell(1, 0, 1, true, Color::red());
    chunk.SetCell(2, 0, 1, true);
    auto first = chunk.mesh();
    // Two separate cells would have 12 faces; the two that touch are hidden from view and left
    // out.
    EXPECT_EQ(chunk.FaceCount(), 10);
    EXPECT_EQ(first->colors.size(), first->positions.size());
    // Cells are centred on origin + index * size and reach half a cell either way, so cells 1 and
    // 2 span 10.25 to 11.25 in x.
    EXPECT_NEAR(first->boundsMin().x, 10 + 0.5f - 0.25f, 1e-5f);
    EXPECT_NEAR(first->boundsMax().x, 10 + 1.0f + 0.25f, 1e-5f);
    const uint64_t version = first->Version();
    chunk.SetCell(2, 0, 1, false);
    chunk.SetCell(9, 9, 9, true);  // outside: ignored
    EXPECT_FALSE(chunk.GetCell(9, 9, 9));
    auto second = chunk.mesh();
    // The chunk rebuilds its mesh in place, so a holder of the pointer sees the new geometry and
    // can tell that it changed only from the version.
    EXPECT_EQ(second, first);
    EXPECT_GT(second->Version(), version);
    EXPECT_EQ(chunk.FaceCount(), 6);
    EXPECT_EQ(chunk.FilledCount(), 1);
}
