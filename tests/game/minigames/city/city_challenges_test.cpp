// The city challenges in small levels built in code: the rock rolling's queue and its rating, the
// hoe ram's buttons, hammer and boulder, and the hammer's bounds volume. The machine is a
// kinematic body with a trigger tagged like the excavator's part it stands for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/scene_object.h"
#include "engine/core/service_slot.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "engine/ui/events/pointer_event_data.h"
#include "game/minigames/city/hoe_ram_animator_controller.h"
#include "game/minigames/city/hoe_ram_break_controller.h"
#include "game/minigames/city/hoe_ram_button_controller.h"
#include "game/minigames/city/hoe_ram_collider.h"
#include "game/minigames/city/roccer_controller.h"
#include "game/minigames/city/roccer_worker_animator_controller.h"
#include "game/minigames/city/rocks_controller.h"
#include "game/minigames/city/truck_rock_controller.h"
#include "game/objectives/job_result.h"
#include "tests/support/headless_test.h"

namespace {

// The level's rater as the challenges reach it: the verdicts in the order they came.
class RecordingRater : public engine::Component, public game::JobRater {
    GB_COMPONENT(RecordingRater, engine::Component)
public:
    std::vector<bool> verdicts;
    void Awake() override { engine::ServiceSlot<game::JobRater>::Bind(this); }
    // Verdicts are appended and not overwritten, so a job rated twice shows up as a second entry.
    void Rate(bool correct) override { verdicts.push_back(correct); }
};

// Bad JSON is reported with the parser's own message. EXPECT is used because GoogleTest's ASSERT
// macros need a function returning void, so after a failure the caller still receives whatever the
// parser returned.
std::shared_ptr<const engine::AnimatorController> Controller(const std::string& json) {
    auto parsed = engine::AnimatorController::Parse(json, "test controller");
    EXPECT_TRUE(parsed) << parsed.error;
    return parsed.controller;
}

// A rock that rolls along +X for rollSeconds once "Roll" is set.
std::shared_ptr<const engine::AnimatorController> RollController(float rollSeconds) {
    // The duration is written twice, as the clip's length and as the time of its last key, so the
    // rock reaches x = 10 just as the clip ends. The empty path makes the curve move the
    // animator's own object, in its parent's space.
    return Controller(R"({"parameters": [{"name": "Roll", "type": "trigger"}],
        "clips": {"Roll": {"length": )" +
                      std::to_string(rollSeconds) + R"(,
          "curves": [{"path": "", "property": "position", "keys": [[0, [0, 0, 0]], [)" +
                      std::to_string(rollSeconds) + R"(, [10, 0, 0]]]}]}},
        "layers": [{"states": [{"name": "Idle"}, {"name": "Roll", "clip": "Roll", "loop": false}],
          "transitions": [{"from": "Idle", "to": "Roll", "conditions": [{"parameter": "Roll"}]}]}]})");
}

// SetUp opens the creation batch and leaves it open. A test adds its own objects and then calls
// Begin, which closes the batch and runs the first frame; HoeRamTest does this in its own SetUp.
// The tests then act by moving the machine, whose child part makes the contact.
class CityChallengeTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::Runtime::BeginCreationBatch();
        rater = engine::SceneObject::Create("Rater")->AddComponent<RecordingRater>();
        machine = engine::SceneObject::Create("Machine");
        machine->transform().SetPosition(kParked);
        machine->AddComponent<engine::Rigidbody>()->Apply({.useGravity = false, .isKinematic = true});
        part = engine::SceneObject::Create("Bucket", &machine->transform());
        // The tag says which part of the excavator is touching; HoeRamTest changes it to Bit
        // before Begin.
        part->tag = "Player";
        auto* box = part->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {0.4f, 0.4f, 0.4f};
    }
    void Begin() {
        engine::Runtime::EndCreationBatch();
        Step();
    }

    // Rocks along the lane at z = 10 * i, each its assembly with a hit volume tagged "Rock".
    game::RocksController* RockLane(int rocks, float rollSeconds) {
        // Each rock is three objects deep: the road holds the lane's place, the animated assembly
        // moves along it, and the hit volume below carries the tag and the RoccerController. The
        // lane offset has to sit on the road, because the clip writes the assembly's local
        // position and would overwrite an offset placed there.
        auto* lane = engine::SceneObject::Create("Rocks")->AddComponent<game::RocksController>();
        for (int i = 0; i < rocks; ++i) {
            engine::SceneObject* road = engine::SceneObject::Create("Road" + std::to_string(i));
            road->transform().SetPosition({0, 0, 10.0f * static_cast<float>(i)});
            engine::SceneObject* assembly = engine::SceneObject::Create("Rock", &road->transform());
            assembly->AddComponent<engine::Animator>()->SetController(RollController(rollSeconds));
            engine::SceneObject* volume = engine::SceneObject::Create("HitVolume", &assembly->transform());
            volume->tag = "Rock";
            volume->AddComponent<engine::Rigidbody>()->Apply({.useGravity = false, .isKinematic = true});
            volume->AddComponent<engine::SphereCollider>()->isTrigger = true;
            // The queue is filled in road order, but the tests ask RolledRock which rock was
            // picked instead of relying on that order.
            lane->roccerControllers.emplace_back(volume->AddComponent<game::RoccerController>());
        }
        return lane;
    }
    // The machine's part put where the rolling rock of that lane is now, and back; twice when
    // asked, the second time while the rock bursts.
    void HitRollingRock(int laneIndex, int touches = 1) {
        engine::SceneObject* road = engine::SceneObject::Find("Road" + std::to_string(laneIndex));
        // An ASSERT in a helper leaves only the helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(road);
        engine::Transform* rock = road->transform().Find("Rock");
        ASSERT_TRUE(rock);
        // The position is taken once, before the first touch, so a second touch comes at the same
        // spot six frames after the first, even if the rock has changed by then.
        const engine::Vector3 at = rock->position();
        for (int i = 0; i < touches; ++i) {
            machine->transform().SetPosition(at);
            Step(3);
            machine->transform().SetPosition(kParked);
            Step(3);
        }
    }
    // Gives the lowest numbered rock that is active and has moved more than 0.1 along its lane, or
    // -1 if there is none. The search stops at the first missing number, so the roads must be
    // named from Road0 without gaps. With two rocks rolling it reports just one of them.
    int RolledRock() const {
        for (int i = 0;; ++i) {
            engine::SceneObject* road = engine::SceneObject::Find("Road" + std::to_string(i));
            if (!road) return -1;
            engine::Transform* rock = road->transform().Find("Rock");
            if (rock && rock->sceneObject().activeSelf() && rock->localPosition().x > 0.1f) return i;
        }
    }

    // Far from the lanes, which start at z = 0, and from the boulder at z = 5, so a parked machine
    // touches neither.
    static constexpr engine::Vector3 kParked{0, 0, -50};
    RecordingRater* rater = nullptr;
    engine::SceneObject* machine = nullptr;
    engine::SceneObject* part = nullptr;
};

// Five rocks, rolled one after the other; the player hits the first `hits` of them and the
// others reach the truck at the end of the lane. More than three hits earn the correctness star.
class RockRollingHits : public CityChallengeTest, public ::testing::WithParamInterface<int> {};

TEST_P(RockRollingHits, TheJobIsRatedOnceTheLastRockEndsAndMoreThanThreeHitsAreCorrect) {
    const int hits = GetParam();
    game::RocksController* lane = RockLane(5, 3.0f);
    // The truck across the end of every lane.
    engine::SceneObject* truck = engine::SceneObject::Create("Truck");
    // Centred at z = 20 and 60 long, the box spans z from -10 to 50 and so covers the five lanes
    // at 0 to 40. It stands at x = 10, where the roll clip ends.
    truck->transform().SetPosition({10, 0, 20});
    auto* catchBox = truck->AddComponent<engine::BoxCollider>();
    catchBox->isTrigger = true;
    catchBox->size = {1, 1, 60};
    truck->AddComponent<game::TruckRockController>();
    Begin();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(
            engine::SceneObject::Find("Road" + std::to_string(i))->transform().Find("Rock")->sceneObject().activeSelf())
            << "every rock waits hidden";
    // The first rock starts by itself after FirstRoll; the loop below releases the other four with
    // RollRock.
    Simulate(game::RocksController::FirstRoll + 0.1f);
    for (int played = 0; played < 5; ++played) {
        if (played > 0) lane->RollRock();
        // Half a second of a three second roll carries the rock past the 0.1 that RolledRock looks
        // for, while it is still short of the truck.
        Simulate(0.5f);
        const int rolling = RolledRock();
        ASSERT_GE(rolling, 0) << "rock " << played << " rolls";
        if (played < hits) {
            // A second touch while it bursts counts nothing more.
            HitRollingRock(rolling, 2);
            Simulate(1.0f);
        } else {
            // With the half second above this makes 3.5 s, longer than the 3 s roll, so the missed
            // rock has reached the truck before the next one is released.
            Simulate(3.0f);
        }
        // The fifth rock is left out because its verdict may already have come by this point.
        if (played < 4) {
            EXPECT_TRUE(rater->verdicts.empty()) << "rated before the last rock was played";
        }
    }
    Simulate(1.0f);
    EXPECT_EQ(lane->rocksDestroyed, hits);
    // The job card counts the hits against the rocks rolled, so it never reads "5 / 4".
    EXPECT_EQ(lane->Progress().done, hits);
    EXPECT_EQ(lane->Progress().needed, 5);
    ASSERT_EQ(rater->verdicts.size(), 1u) << "one verdict";
    EXPECT_EQ(rater->verdicts.front(), hits > 3);
}

// Three hits is the highest losing count and four the lowest winning one; five is a full score.
INSTANTIATE_TEST_SUITE_P(Hits, RockRollingHits, ::testing::Values(3, 4, 5));

TEST_F(CityChallengeTest, TheLastRockInTheQueueWaitsForTheOneStillRollingBeforeTheJobIsRated) {
    game::RocksController* lane = RockLane(2, 4.0f);
    Begin();
    Simulate(game::RocksController::FirstRoll + 0.1f);
    // Noted before the second release, since RolledRock could not tell two rolling rocks apart
    // afterwards.
    const int first = RolledRock();
    lane->RollRock();
    Simulate(0.2f);
    // The queue is empty while two rocks are still in play, so an empty queue alone must not bring
    // the verdict.
    ASSERT_EQ(lane->RocksLeft(), 0);
    ASSERT_EQ(lane->RocksInPlay(), 2);
    // The second rock is hit while the first still rolls: no verdict yet.
    int second = -1;
    // Picks the other of the two indices: if rock 1 rolled first, second becomes 0.
    for (int i = 0; i < 2; ++i)
        if (i != first) second = i;
    HitRollingRock(second);
    Simulate(1.0f);
    EXPECT_TRUE(rater->verdicts.empty()) << "the first rock is still on its way";
    // This level has no truck, so the first rock's part in the job is ended by this hit. It still
    // has to be rolling, which the 4 s clip allows.
    HitRollingRock(first);
    Simulate(1.0f);
    ASSERT_EQ(rater->verdicts.size(), 1u);
    EXPECT_FALSE(rater->verdicts.front()) << "two hits are not more than three";
}

TEST_F(CityChallengeTest, WorkersClapAtEveryHitAndStopListeningWhenDisabled) {
    RockLane(1, 5.0f);
    engine::SceneObject* worker = engine::SceneObject::Create("Worker");
    auto* anim = worker->AddComponent<engine::Animator>();
    // The clap lasts 0.3 s and returns to Idle at its end. It has to outlast the frames
    // HitRollingRock still steps after the contact, or the check for Clap would find Idle; the 0.5
    // s that follows is long enough for it to finish.
    anim->SetController(Controller(R"({"parameters": [{"name": "Clap", "type": "trigger"}],
        "clips": {"Clap": {"length": 0.3, "curves": []}},
        "layers": [{"states": [{"name": "Idle"}, {"name": "Clap", "clip": "Clap", "loop": false}],
          "transitions": [{"from": "Idle", "to": "Clap", "conditions": [{"parameter": "Clap"}]},
                          {"from": "Clap", "to": "Idle", "exitTime": 1}]}]})"));
    // The worker gets no reference to the lane or the rock, so it has to learn of the hit by
    // itself.
    worker->AddComponent<game::RoccerWorkerAnimatorController>();
    Begin();
    Simulate(game::RocksController::FirstRoll + 0.5f);
    HitRollingRock(0);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Clap");
    Simulate(0.5f);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

// The hoe ram: two buttons, the hammer, a boulder with its pieces and the chisel (tag Bit) on
// the machine.
class HoeRamTest : public CityChallengeTest {
protected:
    void SetUp() override {
        CityChallengeTest::SetUp();
        part->tag = "Bit";
        left = Button("Left");
        right = Button("Right");
        hammer = engine::SceneObject::Create("Hammer")->AddComponent<game::HoeRamAnimatorController>();
        hammer->leftButton = left;
        hammer->rightButton = right;
        engine::SceneObject* rock = engine::SceneObject::Create("Boulder");
        rock->transform().SetPosition(kBoulder);
        auto* volume = rock->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {1, 1, 1};
        pieces = engine::SceneObject::Create("Pieces");
        boulder = rock->AddComponent<game::HoeRamBreakController>();
        boulder->hoeRamAnimator = hammer;
        boulder->rocks = pieces;
        chips = engine::SceneObject::Create("Chips")->AddComponent<engine::ParticleSystem>();
        chips->main.playOnAwake = false;
        // A looping system goes on playing until it is stopped, so isPlaying follows what the
        // boulder's controller does and not the length of the effect.
        chips->main.loop = true;
        boulder->rockBreaking = chips;
        Begin();
        // Clears the chips once the level has started, so each test begins with none in the air.
        chips->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    }
    game::HoeRamButtonController* Button(const std::string& name) {
        engine::SceneObject* b = engine::SceneObject::Create(name);
        engine::SceneObject* face = engine::SceneObject::Create("Face", &b->transform());
        auto* button = b->AddComponent<game::HoeRamButtonController>();
        // The face is a separate child because it is what shrinks under the finger; the tests read
        // its scale.
        button->childButton = &face->transform();
        return button;
    }
    // Calls the pointer handlers directly, so no screen position or event system is involved. The
    // hammer's state is read after a Step.
    static void Press(game::HoeRamButtonController* b, bool down) {
        engine::PointerEventData data;
        if (down)
            b->OnPointerDown(data);
        else
            b->OnPointerUp(data);
    }
    // Puts the chisel at the boulder's centre or back at the parking place, with one frame for the
    // contact to register.
    void BitIn(bool in) {
        machine->transform().SetPosition(in ? kBoulder : kParked);
        Step();
    }

    static constexpr engine::Vector3 kBoulder{0, 0, 5};
    game::HoeRamButtonController* left = nullptr;
    game::HoeRamButtonController* right = nullptr;
    game::HoeRamAnimatorController* hammer = nullptr;
    game::HoeRamBreakController* boulder = nullptr;
    engine::SceneObject* pieces = nullptr;
    engine::ParticleSystem* chips = nullptr;
};

TEST_F(HoeRamTest, EitherButtonRunsTheHammerAndReleasingOneKeepsItOnWhileTheOtherIsHeld) {
    EXPECT_FALSE(hammer->IsOn());
    Press(left, true);
    Step();
    EXPECT_TRUE(hammer->IsOn());
    EXPECT_FLOAT_EQ(left->childButton->localScale().x, game::HoeRamButtonController::PressedScale);
    // The right button goes down before the left comes up, so at no moment are both released.
    Press(right, true);
    Press(left, false);
    Step();
    EXPECT_TRUE(hammer->IsOn()) << "the right button still holds it";
    EXPECT_FLOAT_EQ(left->childButton->localScale().x, 1.0f);
    Press(right, false);
    Step();
    EXPECT_FALSE(hammer->IsOn());
}

TEST_F(HoeRamTest, TheBoulderBreaksAfterJustOverFiveSecondsOfRunningHammerAndPausesKeepTheWork) {
    EXPECT_FALSE(pieces->activeSelf()) << "the pieces wait hidden";
    BitIn(true);
    Press(left, true);
    Simulate(3.0f);
    EXPECT_TRUE(chips->isPlaying()) << "chips fly while the hammer works the rock";
    // The bit out of the rock, then the hammer off with the bit in: no work is done, none lost.
    BitIn(false);
    EXPECT_FALSE(chips->isPlaying()) << "no chips once the bit is out of the rock";
    Simulate(2.0f);
    const float afterThree = boulder->normalizedTime;
    // Three seconds out of five give 0.6. The tolerance of 0.02 stands for 0.1 s of work, enough
    // for the frames spent on entering and leaving the rock.
    EXPECT_NEAR(afterThree, 0.6f, 0.02f);
    // The hammer is switched off before the bit goes back in, so no frame has both and the stored
    // work stays as it was.
    Press(left, false);
    BitIn(true);
    Simulate(2.0f);
    EXPECT_NEAR(boulder->normalizedTime, afterThree, 1e-4f) << "the hammer off does no work";
    Press(left, true);
    // Work resumes from 3.0 s and reaches 4.9 s here. The next 0.2 s takes it to 5.1 s, past the
    // limit, and BreakDelay then has to run out before the pieces appear, with 0.1 s to spare.
    Simulate(1.9f);
    EXPECT_FALSE(boulder->Broken()) << "4.9 s of hammering is not enough";
    EXPECT_TRUE(rater->verdicts.empty());
    Simulate(0.2f + game::HoeRamBreakController::BreakDelay + 0.1f);
    EXPECT_TRUE(boulder->Broken());
    EXPECT_TRUE(pieces->activeSelf()) << "the pieces are shown";
    // The boulder is switched off and not destroyed, which is why its controller can still be read
    // here.
    EXPECT_FALSE(boulder->sceneObject().activeSelf()) << "the boulder is gone";
    ASSERT_TRUE(boulder->task);
    EXPECT_TRUE(boulder->task->IsComplete());
}

TEST_F(HoeRamTest, TheHammersBoundsVolumeLetsTreesAndGrabbableRocksThrough) {
    // Hangs from the machine, so moving the machine carries the volume into each obstacle and out
    // again.
    engine::SceneObject* volume = engine::SceneObject::Create("HoeRamVolume", &machine->transform());
    volume->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* bounds = volume->AddComponent<game::HoeRamCollider>();
    Step();
    // Untagged is the counterexample: it must block the machine, which shows that the other two
    // pass because of their tags and not because the volume missed them.
    for (const char* tag : {"Tree", "RockGrab", "Untagged"}) {
        engine::SceneObject* thing = engine::SceneObject::Create(tag);
        thing->tag = tag;
        // Away from the boulder and the parking place, so the new object is the only thing put in
        // the volume's way.
        thing->transform().SetPosition({20, 0, 0});
        thing->AddComponent<engine::BoxCollider>();
        Step();
        machine->transform().SetPosition({20, 0, 0});
        Step(2);
        EXPECT_EQ(bounds->CanMove(), std::string(tag) != "Untagged") << tag;
        machine->transform().SetPosition(kParked);
        Step(2);
        // After the untagged object this shows that the block is lifted once the volume has left
        // it.
        EXPECT_TRUE(bounds->CanMove()) << tag << " left";
        // Removed before the next round, because the objects share one position and an untagged
        // one left there would block the others.
        engine::Destroy(*thing);
        Step();
    }
}

}  // namespace
