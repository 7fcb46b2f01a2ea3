// Trigger and collision notifications: enter, stay and exit from the step's touching pairs.
#include <map>

#include "engine/physics/collider.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace physics_test {
namespace {

constexpr float kCell = 0.3048f;

struct BlockCase {
    const char* name;
    bool triggerCells;
};

class BucketThroughBlock : public PhysicsTest, public ::testing::WithParamInterface<BlockCase> {};

// A bucket volume swept through a block of dirt cells (6 × 3 × 4, as the grid lays them out
// below the surface) meets exactly the cells its path overlaps, each once in and once out, in
// the order the cells were made when several enter in one step.
TEST_P(BucketThroughBlock, ReportsEachEnterAndExitOnce) {
    std::vector<SceneObject*> cells;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            for (int z = 0; z < 4; ++z) {
                SceneObject* cell =
                    Box("Cell_" + std::to_string(x) + "_" + std::to_string(y) + "_" + std::to_string(z),
                        {x * kCell, -y * kCell, z * kCell}, {kCell, kCell, kCell}, GetParam().triggerCells, 9);
                cell->tag = "Dirt";
                cell->AddComponent<Recorder>();
                cells.push_back(cell);
            }
    // Spans rows 0 and 1 and columns z 1 and 2; no face lies on a cell boundary.
    SceneObject* bucket = Bucket({-1.0f, -0.5f * kCell, 1.5f * kCell}, {0.4f, 0.4f, 0.4f});
    auto* seen = bucket->AddComponent<Recorder>();
    bucket->AddComponent<Mover>()->velocity = {1.5f, 0, 0};

    Runtime::Simulate(3.0f);
    ASSERT_GT(bucket->transform().position().x, 6 * kCell + 0.5f);

    std::map<std::string, int> enters, exits;
    for (const Seen& s : seen->seen) {
        if (s.kind == "TriggerEnter") ++enters[s.other];
        if (s.kind == "TriggerExit") ++exits[s.other];
    }
    int expected = 0;
    for (SceneObject* cell : cells) {
        const Vector3 p = cell->transform().position();
        const bool onPath = p.y > -2 * kCell + 0.01f && p.z > 0.5f * kCell && p.z < 2.5f * kCell;
        auto* cellSeen = cell->GetComponent<Recorder>();
        if (!onPath) {
            EXPECT_EQ(enters.count(cell->name), 0u) << cell->name;
            EXPECT_TRUE(cellSeen->seen.empty()) << cell->name;
            continue;
        }
        ++expected;
        EXPECT_EQ(enters[cell->name], 1) << cell->name;
        EXPECT_EQ(exits[cell->name], 1) << cell->name;
        // The cell hears the same story about the bucket.
        EXPECT_EQ(cellSeen->Count("TriggerEnter", "Bucket"), 1) << cell->name;
        EXPECT_EQ(cellSeen->Count("TriggerExit", "Bucket"), 1) << cell->name;
        EXPECT_GT(cellSeen->Count("TriggerStay", "Bucket"), 0) << cell->name;
    }
    EXPECT_EQ(expected, 24);
    EXPECT_EQ(static_cast<int>(enters.size()), expected);

    // Within a step, enters come in the cells' creation order (rows first, then x, then z).
    std::map<int, std::vector<std::string>> bySteps;
    for (const Seen& s : seen->seen)
        if (s.kind == "TriggerEnter") bySteps[s.step].push_back(s.other);
    auto order = [&](const std::string& name) {
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i]->name == name) return i;
        return cells.size();
    };
    for (auto& [step, names] : bySteps)
        for (size_t i = 1; i < names.size(); ++i) EXPECT_LT(order(names[i - 1]), order(names[i])) << "step " << step;
}

INSTANTIATE_TEST_SUITE_P(Cells, BucketThroughBlock,
                         ::testing::Values(BlockCase{"TriggerCells", true}, BlockCase{"SolidCells", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, StaticCollidersWithoutABodyNeverReport) {
    // A volume moved by its transform alone, with no Rigidbody, is as static as the cells.
    SceneObject* cell = Box("Cell", {0, 0, 0}, {1, 1, 1}, true);
    auto* cellSeen = cell->AddComponent<Recorder>();
    SceneObject* volume = Box("Volume", {-2, 0, 0}, {1, 1, 1}, true);
    volume->AddComponent<Mover>()->velocity = {2, 0, 0};
    Runtime::Simulate(2.0f);
    EXPECT_TRUE(cellSeen->seen.empty());
}

// How a cell stops counting while the bucket is inside it.
struct RemovalCase {
    const char* name;
    void (*remove)(SceneObject& cell);
    bool destroyed;
};

class CellRemoved : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(CellRemoved, GivesOneExit) {
    SceneObject* cell = Box("Cell", {0, 0, 0}, {1, 1, 1}, true);
    SceneObject* bucket = Bucket({0.2f, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* seen = bucket->AddComponent<Recorder>();
    Runtime::Simulate(0.1f);
    ASSERT_EQ(seen->Count("TriggerEnter", "Cell"), 1);

    GetParam().remove(*cell);
    Runtime::Simulate(0.2f);
    EXPECT_EQ(seen->Count("TriggerEnter", "Cell"), 1);
    ASSERT_EQ(seen->Count("TriggerExit", "Cell"), 1);
    const Seen& exit = seen->seen[static_cast<size_t>(seen->seen.size()) - 1];
    EXPECT_EQ(exit.kind, "TriggerExit");
    EXPECT_EQ(exit.otherAlive, !GetParam().destroyed);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CellRemoved,
    ::testing::Values(
        RemovalCase{"DisableCollider", [](SceneObject& c) { c.GetComponent<Collider>()->SetEnabled(false); }, false},
        RemovalCase{"DeactivateObject", [](SceneObject& c) { c.SetActive(false); }, false},
        RemovalCase{"DestroyObject", [](SceneObject& c) { Destroy(c); }, true},
        RemovalCase{"DestroyCollider", [](SceneObject& c) { Destroy(c.GetComponent<Collider>()); }, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, ReenabledColliderEntersAgain) {
    SceneObject* cell = Box("Cell", {0, 0, 0}, {1, 1, 1}, true);
    auto* cellSeen = cell->AddComponent<Recorder>();
    SceneObject* bucket = Bucket({0.2f, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* seen = bucket->AddComponent<Recorder>();
    Runtime::Simulate(0.1f);
    // The bucket's own collider goes: both sides hear the exit (the bucket's recorder is still on).
    bucket->GetComponent<Collider>()->SetEnabled(false);
    Runtime::Simulate(0.1f);
    EXPECT_EQ(seen->Count("TriggerExit", "Cell"), 1);
    EXPECT_EQ(cellSeen->Count("TriggerExit", "Bucket"), 1);
    bucket->GetComponent<Collider>()->SetEnabled(true);
    Runtime::Simulate(0.1f);
    EXPECT_EQ(seen->Count("TriggerEnter", "Cell"), 2);
    EXPECT_EQ(cellSeen->Count("TriggerEnter", "Bucket"), 2);
    EXPECT_EQ(seen->Count("TriggerExit", "Cell"), 1);
}

// Scoops what enters, as the dirt bucket does: switches the cell's collider off from inside
// the enter notification.
class Scooper : public Component {
    GB_COMPONENT(Scooper, Component)
public:
    int scooped = 0;
    void OnTriggerEnter(Collider& other) override {
        if (!other.CompareTag("Dirt")) return;
        ++scooped;
        other.SetEnabled(false);
    }
};

TEST_F(PhysicsTest, ColliderSwitchedOffInsideEnterExitsOnceAndOthersStayBalanced) {
    std::vector<Recorder*> cellSeen;
    for (int i = 0; i < 3; ++i) {
        SceneObject* cell = Box("Cell" + std::to_string(i), {0, 0, i * 0.4f}, {0.4f, 0.4f, 0.4f}, true);
        cell->tag = "Dirt";
        cellSeen.push_back(cell->AddComponent<Recorder>());
    }
    // A second volume (a bounds volume on the machine) overlapping the same cells.
    SceneObject* guard = Bucket({0, 0, 0.4f}, {0.3f, 1.5f, 1.5f});
    guard->name = "Guard";
    auto* guardSeen = guard->AddComponent<Recorder>();
    SceneObject* bucket = Bucket({0, 0, 0.4f}, {0.3f, 0.3f, 1.5f});
    auto* scooper = bucket->AddComponent<Scooper>();
    auto* seen = bucket->AddComponent<Recorder>();
    Runtime::Simulate(0.2f);

    EXPECT_EQ(scooper->scooped, 3);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Cell" + std::to_string(i);
        EXPECT_EQ(seen->Count("TriggerEnter", name), 1) << name;
        EXPECT_EQ(seen->Count("TriggerExit", name), 1) << name;
        // Whatever order the volumes heard of the cell, each enter is matched by one exit.
        EXPECT_EQ(guardSeen->Count("TriggerEnter", name), guardSeen->Count("TriggerExit", name)) << name;
        EXPECT_EQ(cellSeen[static_cast<size_t>(i)]->Count("TriggerEnter", "Bucket"), 1);
        EXPECT_EQ(cellSeen[static_cast<size_t>(i)]->Count("TriggerExit", "Bucket"), 1);
        // Gone before a second step could find it still there.
        EXPECT_EQ(seen->Count("TriggerStay", name), 0) << name;
    }
}

TEST_F(PhysicsTest, ChildCollidersReportToTheirBodysObject) {
    SceneObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* floorSeen = floor->AddComponent<Recorder>();
    SceneObject* crate = SceneObject::Create("Crate");
    crate->transform().SetPosition({0, 1, 0});
    auto* crateSeen = crate->AddComponent<Recorder>();
    crate->AddComponent<Rigidbody>();
    // Two solid children make the body a compound; each child is told about its own contacts.
    SceneObject* left = Box("Left", {-0.4f, 1, 0}, {0.5f, 0.5f, 0.5f}, false, 0, &crate->transform());
    SceneObject* right = Box("Right", {0.4f, 1, 0}, {0.5f, 0.5f, 0.5f}, false, 0, &crate->transform());
    auto* leftSeen = left->AddComponent<Recorder>();
    auto* rightSeen = right->AddComponent<Recorder>();
    // And a trigger child, carried by the body, reaches the body's object too.
    SceneObject* sensor = Box("Sensor", {0, 0.4f, 0}, {2, 0.2f, 2}, true, 0, &crate->transform());

    Runtime::Simulate(2.0f);
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.03f);
    EXPECT_EQ(leftSeen->Count("CollisionEnter", "Floor"), 1);
    EXPECT_EQ(rightSeen->Count("CollisionEnter", "Floor"), 1);
    EXPECT_EQ(leftSeen->Count("CollisionEnter", "Right"), 0);
    // The body's object hears both children's contacts, and the sensor's trigger enter.
    EXPECT_EQ(crateSeen->Count("CollisionEnter", "Floor"), 2);
    EXPECT_EQ(crateSeen->Count("TriggerEnter", "Floor"), 1);
    EXPECT_EQ(floorSeen->Count("CollisionEnter", "Left"), 1);
    EXPECT_EQ(floorSeen->Count("CollisionEnter", "Right"), 1);
    EXPECT_EQ(floorSeen->Count("TriggerEnter", "Sensor"), 1);
    for (const Seen& s : crateSeen->seen) {
        if (s.kind != "CollisionEnter") continue;
        EXPECT_GT(s.normal.y, 0.9f);
    }
    for (const Seen& s : floorSeen->seen) {
        if (s.kind != "CollisionEnter") continue;
        EXPECT_LT(s.normal.y, -0.9f);
        EXPECT_EQ(s.otherBody, "Crate");
        // The crate was falling onto the floor: it came at the floor from above.
        EXPECT_LT(s.relativeVelocity.y, -1.0f);
    }
    (void)sensor;
}

TEST_F(PhysicsTest, LayerMatrixSeparatesLayers) {
    Physics::IgnoreLayerCollision(10, 11);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 10));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 12));

    SceneObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, false, 11);
    auto* floorSeen = floor->AddComponent<Recorder>();
    SceneObject* ghost = Ball("Ghost", {0, 1, 0}, 0.25f);
    ghost->layer = 10;
    SceneObject* solid = Ball("Solid", {3, 1, 0}, 0.25f);
    solid->layer = 12;
    SceneObject* cell = Box("Cell", {-3, 0, 0}, {1, 1, 1}, true, 11);
    auto* cellSeen = cell->AddComponent<Recorder>();
    SceneObject* bucket = Bucket({-4.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    bucket->layer = 10;
    bucket->AddComponent<Mover>()->velocity = {2, 0, 0};

    Runtime::Simulate(1.5f);
    EXPECT_LT(ghost->transform().position().y, -2.0f);
    EXPECT_NEAR(solid->transform().position().y, 0.25f, 0.03f);
    EXPECT_EQ(floorSeen->Count("CollisionEnter", "Ghost"), 0);
    EXPECT_EQ(floorSeen->Count("CollisionEnter", "Solid"), 1);
    EXPECT_TRUE(cellSeen->seen.empty());
}

TEST_F(PhysicsTest, IgnoringLayersWhileInsideGivesAnExit) {
    SceneObject* cell = Box("Cell", {0, 0, 0}, {1, 1, 1}, true, 9);
    auto* cellSeen = cell->AddComponent<Recorder>();
    SceneObject* bucket = Bucket({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    bucket->layer = 8;
    Runtime::Simulate(0.1f);
    ASSERT_EQ(cellSeen->Count("TriggerEnter", "Bucket"), 1);
    Physics::IgnoreLayerCollision(8, 9);
    Runtime::Simulate(0.1f);
    EXPECT_EQ(cellSeen->Count("TriggerExit", "Bucket"), 1);
    Physics::IgnoreLayerCollision(8, 9, false);
    Runtime::Simulate(0.1f);
    EXPECT_EQ(cellSeen->Count("TriggerEnter", "Bucket"), 2);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Takes a rock that enters, as the rock bucket does: the rock object is destroyed at once.
class Grabber : public Component {
    GB_COMPONENT(Grabber, Component)
public:
    static inline int grabbed = 0;
    void OnTriggerEnter(Collider& other) override {
        if (!other.CompareTag("RockGrab")) return;
        ++grabbed;
        Destroy(other.sceneObject());
    }
};

// Drops its object by a step's worth every physics step.
class FixedFaller : public Component {
    GB_COMPONENT(FixedFaller, Component)
public:
    void FixedUpdate() override { transform().SetPosition(transform().position() - Vector3{0, 0.5f, 0}); }
};

TEST_F(PhysicsTest, ADestroyedColliderMeetsNothingMore) {
    Grabber::grabbed = 0;
    SceneObject* rock = Box("Rock", {0, 0, 0}, {0.3f, 0.3f, 0.3f}, true);
    rock->tag = "RockGrab";
    // Two buckets reach the rock in the first step; a third comes down onto it in the second
    // step of the same frame, before the destroyed rock has left at the frame's end.
    Bucket({0.1f, 0, 0}, {0.3f, 0.3f, 0.3f})->AddComponent<Grabber>();
    Bucket({-0.1f, 0, 0}, {0.3f, 0.3f, 0.3f})->AddComponent<Grabber>();
    SceneObject* late = Bucket({0, 1.0f, 0}, {0.3f, 0.3f, 0.3f});
    late->AddComponent<Grabber>();
    late->AddComponent<FixedFaller>();
    auto* lateSeen = late->AddComponent<Recorder>();
    Runtime::Step(0.1f);
    EXPECT_EQ(Grabber::grabbed, 1);
    EXPECT_EQ(lateSeen->Count("TriggerEnter", "Rock"), 0);
    EXPECT_EQ(Runtime::ObjectCount(), 3);
}

}  // namespace
}  // namespace physics_test
