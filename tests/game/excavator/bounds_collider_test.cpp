/*
 * Checks the trigger volumes that stop the machine at obstacles and turn contact with damageable
 * objects into damage, shake, sound and sparks. Some tests move colliders and let physics raise
 * the events; others call the enter and exit handlers directly to fix their exact number and
 * order. The volume keeps its contacts in currentHits, and CanMove is true when no live contact is
 * left there. Recording doubles for rig, guide and audio device count the effects. The last test
 * covers the foundation variant, which ignores five tags.
 */
#include "game/excavator/bounds_collider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_clip_library.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/service_slot.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/excavator/foundation_bounds_collider.h"
#include "game/excavator/machine_rig.h"
#include "game/scoring/score_manager.h"
#include "game/shell/audio_manager.h"
#include "game/shell/guide.h"

using namespace engine;
using game::BoundsCollider;
using game::FoundationBoundsCollider;

namespace {

// Recording stand-ins for the machine's rig and the level's guide, bound as the scene's own.
class RecordingRig : public Component, public game::MachineRig {
    GB_COMPONENT(RecordingRig, Component)
public:
    int shakes = 0;
    // Binding in Awake puts the double in the service slot, so adding the component to the scene
    // is enough for a volume to reach it.
    void Awake() override { ServiceSlot<game::MachineRig>::Bind(this); }
    void Shake() override { ++shakes; }
};

class RecordingGuide : public Component, public game::Guide {
    GB_COMPONENT(RecordingGuide, Component)
public:
    int exclamations = 0;
    void Awake() override { ServiceSlot<game::Guide>::Bind(this); }
    void ShowExclamation() override { ++exclamations; }
    bool IsRunning() const override { return false; }
};

class BoundsColliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Runtime::Reset();
        // AudioSystem takes ownership of the device; the pointer kept here is borrowed, for
        // reading counts.
        device = AudioSystem::UseDevice(std::make_unique<RecordingAudioDevice>());
        Runtime::BeginCreationBatch();
        auto* audio = SceneObject::Create("Audio")->AddComponent<game::AudioManager>();
        game::Sound metal;
        metal.name = "Damage Metal";
        metal.clip = "Damage Metal";
        // The sound is registered before the batch ends, so the manager already has it in its list
        // when the batch is completed.
        audio->sounds.push_back(metal);
        Runtime::EndCreationBatch();
    }
    void TearDown() override { Runtime::Reset(); }

    // A trigger volume on the machine: the machine's kinematic body makes it meet static colliders.
    template <class T = BoundsCollider>
    T* MakeVolume(Vector3 position, Vector3 size) {
        SceneObject* machine = SceneObject::Create("Machine");
        machine->AddComponent<Rigidbody>()->Apply(Rigidbody::Desc{.useGravity = false, .isKinematic = true});
        // The body sits on the parent and the trigger on the child, as on the real machine, so
        // contacts must reach the child's component through the parent's body.
        SceneObject* o = SceneObject::Create("Volume", &machine->transform());
        o->transform().SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        return o->AddComponent<T>();
    }

    static Collider* MakeObstacle(const std::string& name, const std::string& tag, Vector3 position) {
        SceneObject* o = SceneObject::Create(name);
        o->tag = tag;
        o->transform().SetPosition(position);
        return o->AddComponent<BoxCollider>();
    }

    RecordingAudioDevice* device = nullptr;
};

TEST_F(BoundsColliderTest, ObjectsMovingInAndOutOfTheVolumeBlockAndFreeIt) {
    BoundsCollider* volume = MakeVolume({0, 0, 0}, {2, 2, 2});
    Collider* barrel = MakeObstacle("Barrel", "Untagged", {10, 0, 0});
    Runtime::RunFrames(3);
    EXPECT_TRUE(volume->CanMove());

    // The volume reaches from -1 to 1 on each axis, so 0.5 is inside and 10 is well outside. The
    // extra frames give physics time to raise the event.
    barrel->transform().SetPosition({0.5f, 0, 0});
    Runtime::RunFrames(3);
    EXPECT_FALSE(volume->CanMove());
    ASSERT_EQ(volume->currentHits.size(), 1u);

    barrel->transform().SetPosition({10, 0, 0});
    Runtime::RunFrames(3);
    EXPECT_TRUE(volume->CanMove());
    // The tag is not in damageableTags, so the barrel blocks the machine without making a damage
    // sound.
    EXPECT_EQ(device->StartCount("Damage Metal"), 0);
}

TEST_F(BoundsColliderTest, EveryEnterNeedsItsOwnExit) {
    BoundsCollider* volume = MakeVolume({0, 0, 0}, {2, 2, 2});
    Collider* rock = MakeObstacle("Rock", "Untagged", {10, 0, 0});
    volume->OnTriggerEnter(*rock);
    // The list keeps duplicates: two enters store the rock twice, and one exit takes out a single
    // entry. Merging them would free the machine too early.
    volume->OnTriggerEnter(*rock);
    volume->OnTriggerExit(*rock);
    EXPECT_FALSE(volume->CanMove());
    volume->OnTriggerExit(*rock);
    EXPECT_TRUE(volume->CanMove());

    // Removing what is not in the list changes nothing.
    volume->RemoveColliderFromList(*rock);
    EXPECT_TRUE(volume->CanMove());
}

TEST_F(BoundsColliderTest, ADestroyedObjectInsideStopsBlockingAtTheNextRead) {
    BoundsCollider* volume = MakeVolume({0, 0, 0}, {2, 2, 2});
    Collider* first = MakeObstacle("Cell1", "Dirt", {0, 0, 0});
    Collider* second = MakeObstacle("Cell2", "Dirt", {0.5f, 0, 0});
    Runtime::RunFrames(2);
    ASSERT_EQ(volume->currentHits.size(), 2u);
    Destroy(first->sceneObject());
    // No frame runs after Destroy and no exit event arrives, so it is this read that drops the
    // dead entry. The size check must therefore come after CanMove.
    EXPECT_FALSE(volume->CanMove());
    EXPECT_EQ(volume->currentHits.size(), 1u);
    Destroy(second->sceneObject());
    EXPECT_TRUE(volume->CanMove());
}

TEST_F(BoundsColliderTest, AStakeNeitherBlocksNorDamagesUnlessItsTagIsDamageable) {
    BoundsCollider* volume = MakeVolume({0, 0, 0}, {2, 2, 2});
    auto* score = SceneObject::Create("Score")->AddComponent<game::ScoreManager>();
    Collider* stake = MakeObstacle("Stake", "Stake", {0, 0, 0});
    volume->OnTriggerEnter(*stake);
    EXPECT_TRUE(volume->CanMove());
    EXPECT_FLOAT_EQ(score->damagePoints, 0.0f);

    // Blocking and damage are decided separately: a listed stake costs one point per entry and
    // still does not stop the machine.
    volume->damageableTags = {"Stake"};
    volume->OnTriggerEnter(*stake);
    EXPECT_TRUE(volume->CanMove());
    EXPECT_FLOAT_EQ(score->damagePoints, 1.0f);
}

TEST_F(BoundsColliderTest, EachEntryOfADamageableObjectIsOneHitHoweverLongItStays) {
    BoundsCollider* volume = MakeVolume({0, 0, 0}, {2, 2, 2});
    volume->damageableTags = {"Beam", "Barrel"};
    SceneObject* sparksObject = SceneObject::Create("Sparks");
    auto* sparks = sparksObject->AddComponent<ParticleSystem>();
    // Stopped first, so that playing later shows that the hit started it.
    sparks->Stop();
    volume->damage = sparks;
    auto* rig = SceneObject::Create("Excavator")->AddComponent<RecordingRig>();
    auto* score = SceneObject::Create("Score")->AddComponent<game::ScoreManager>();
    auto* guide = SceneObject::Create("Guide")->AddComponent<RecordingGuide>();

    Collider* beam = MakeObstacle("Beam", "Beam", {10, 0, 0});
    Runtime::RunFrames(2);
    beam->transform().SetPosition({0, 0, 0});
    // Damage is tied to the enter event, not to time spent inside: 60 frames of contact give one
    // point, one shake and one sound.
    Runtime::RunFrames(60);  // a second inside
    EXPECT_FALSE(volume->CanMove());
    EXPECT_FLOAT_EQ(score->damagePoints, 1.0f);
    EXPECT_EQ(rig->shakes, 1);
    EXPECT_EQ(guide->exclamations, 1);
    EXPECT_EQ(device->StartCount("Damage Metal"), 1);
    EXPECT_TRUE(sparks->isPlaying());

    beam->transform().SetPosition({10, 0, 0});
    // The beam has to leave before it can hit again; the second entry brings both counts to 2.
    Runtime::RunFrames(40);
    beam->transform().SetPosition({0, 0, 0});
    Runtime::RunFrames(2);
    EXPECT_FLOAT_EQ(score->damagePoints, 2.0f);
    EXPECT_EQ(rig->shakes, 2);
}

TEST_F(BoundsColliderTest, WithoutAScoreManagerAHitStillShakesButCountsNoDamage) {
    BoundsCollider* volume = MakeVolume({0, 0, 0}, {2, 2, 2});
    volume->damageableTags = {"Barrel"};
    auto* rig = SceneObject::Create("Excavator")->AddComponent<RecordingRig>();
    auto* guide = SceneObject::Create("Guide")->AddComponent<RecordingGuide>();
    Collider* barrel = MakeObstacle("Barrel", "Barrel", {0, 0, 0});
    volume->OnTriggerEnter(*barrel);
    EXPECT_EQ(rig->shakes, 1);
    // Without a score manager the guide stays quiet too, while shake and sound do not depend on
    // one.
    EXPECT_EQ(guide->exclamations, 0);
    EXPECT_EQ(device->StartCount("Damage Metal"), 1);
}

TEST_F(BoundsColliderTest, AFoundationIgnoresItsFiveTagsOnEnterAndOnExit) {
    auto* foundation = MakeVolume<FoundationBoundsCollider>({0, 0, 0}, {2, 2, 2});
    // The ignored tags are listed as damageable as well, to show that ignoring wins over damage.
    foundation->damageableTags = {"Stake", "DropCollider", "Balloon", "Slide", "Swing", "Player"};
    auto* score = SceneObject::Create("Score")->AddComponent<game::ScoreManager>();
    for (const char* tag : {"Stake", "DropCollider", "Balloon", "Slide", "Swing"}) {
        Collider* c = MakeObstacle(tag, tag, {0, 0, 0});
        foundation->OnTriggerEnter(*c);
        EXPECT_TRUE(foundation->CanMove()) << tag;
        // An exit of an ignored tag does not take a counted collider out either.
        foundation->currentHits.emplace_back(c);
        // The entry was put in by hand, since an enter with this tag stores nothing. The exit must
        // leave it there, so the list is cleared before the next tag.
        foundation->OnTriggerExit(*c);
        EXPECT_FALSE(foundation->CanMove()) << tag;
        foundation->currentHits.clear();
    }
    EXPECT_FLOAT_EQ(score->damagePoints, 0.0f);

    // A tag outside the five gets the normal treatment: it blocks, costs a point and is released
    // by its exit.
    Collider* bucket = MakeObstacle("Bucket", "Player", {0, 0, 0});
    foundation->OnTriggerEnter(*bucket);
    EXPECT_FALSE(foundation->CanMove());
    EXPECT_FLOAT_EQ(score->damagePoints, 1.0f);
    foundation->OnTriggerExit(*bucket);
    EXPECT_TRUE(foundation->CanMove());
}

}  // namespace
