// The guide on the real Dirt1: the instruction at the start, and after a damaging hit one bark,
// the exclamation and one warning remark for four seconds, with hits meanwhile dropped.
#include "game/shell/guide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/physics/collider.h"
#include "engine/reflect/prefab_library.h"
#include "game/hazards/i_beam_hit_collider.h"
#include "game/hazards/stake_break_controller.h"
#include "game/hazards/worker_hit_controller.h"
#include "game/scoring/score_manager.h"
#include "game/tutorial/velka_button_controller.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

namespace {

class GuideTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        auto device = std::make_unique<engine::RecordingAudioDevice>();
        audio = device.get();
        engine::AudioSystem::UseDevice(std::move(device));
        engine::Content::Install();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Dirt1"));
        Step();
        guide = engine::FindObjectOfType<game::VelkaButtonController>();
        ASSERT_TRUE(guide);
        for (engine::Collider* c : engine::FindObjectsOfType<engine::Collider>())
            if (c->CompareTag("Player")) machine = c;
        ASSERT_TRUE(machine);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        engine::PrefabLibrary::Clear();
    }

    int Barks() const { return audio->StartCount("Bark1") + audio->StartCount("Bark2") + audio->StartCount("Bark3"); }
    // The machine's part entering a hazard's hit volume, as the physics step reports it.
    template <class Hazard>
    void Hit(const std::string& volume) {
        engine::SceneObject* object = engine::SceneObject::Find(volume);
        ASSERT_TRUE(object) << volume;
        Hazard* hazard = object->GetComponent<Hazard>();
        ASSERT_TRUE(hazard) << volume;
        hazard->OnTriggerEnter(*machine);
    }
    bool WarningUp() const {
        const engine::TweenPosition* bubble = guide->exclamationTween.Get();
        return bubble && bubble->tweenFactor() > 0.99f;
    }
    std::string Icon() const { return guide->notificationIcon.Get()->sprite; }

    testing_support::FreshDataFolder dataFolder;
    engine::RecordingAudioDevice* audio = nullptr;
    game::VelkaButtonController* guide = nullptr;
    engine::Collider* machine = nullptr;
};

TEST_F(GuideTest, TheLevelOpensWithTheInstructionOnTwoLines) {
    EXPECT_EQ(game::Guide::Current(), guide) << "the guide is the level's";
    EXPECT_TRUE(guide->IsRunning());
    const std::string shown = guide->instructionText.Get()->text;
    EXPECT_EQ(shown.find("NEWLINE"), std::string::npos);
    EXPECT_NE(shown.find("stakes.\nSwing"), std::string::npos) << shown;
    EXPECT_EQ(Icon(), guide->questionIcon);
    Simulate(5.5f);
    EXPECT_FALSE(guide->IsRunning()) << "five seconds and the bubble's way out";
}

TEST_F(GuideTest, ADamagingHitBarksAndWarnsForFourSecondsAndHitsMeanwhileAreDropped) {
    // A hit during the first instruction shows no warning.
    Simulate(1.0f);
    Hit<game::IBeamHitCollider>("Site/Beams/Beam31/HitVolume");
    EXPECT_EQ(Barks(), 0);
    Simulate(5.0f);
    ASSERT_FALSE(guide->IsRunning());

    // A stake breaks without damage: no warning.
    Hit<game::StakeBreakController>("Site/Stake1/Post/HitVolume");
    EXPECT_EQ(audio->StartCount("Break Stake"), 1);
    Step();
    EXPECT_EQ(Barks(), 0);
    EXPECT_FALSE(guide->IsRunning());

    const float damageBefore = game::ScoreManager::instance()->damagePoints;
    Hit<game::WorkerHitController>("Site/Worker/HitVolume");
    EXPECT_EQ(Barks(), 1);
    EXPECT_TRUE(guide->IsRunning());
    EXPECT_EQ(Icon(), guide->exclamationIcon);
    EXPECT_EQ(guide->notificationMark.Get()->text, "!");
    const std::string remark = guide->exclamationText.Get()->text;
    EXPECT_NE(std::find(guide->damageStrings.begin(), guide->damageStrings.end(), remark), guide->damageStrings.end())
        << remark;
    Simulate(0.5f);
    EXPECT_TRUE(WarningUp());

    // Two seconds later another hit counts its damage but starts no second bubble.
    Simulate(1.5f);
    Hit<game::IBeamHitCollider>("Site/Beams/Beam31/HitVolume");
    EXPECT_EQ(Barks(), 1);
    EXPECT_EQ(guide->exclamationText.Get()->text, remark);
    EXPECT_FLOAT_EQ(game::ScoreManager::instance()->damagePoints, damageBefore + 2.0f)
        << "both hits count their damage";

    // The remark stays for four seconds, then the bubble goes and the icon turns back.
    Simulate(1.9f);
    EXPECT_TRUE(WarningUp());
    Simulate(0.3f);
    EXPECT_FALSE(WarningUp());
    EXPECT_TRUE(guide->IsRunning());
    Simulate(1.0f);
    EXPECT_FALSE(guide->IsRunning());
    EXPECT_EQ(Icon(), guide->questionIcon);

    // Once idle the guide shows the instruction again when asked.
    guide->ShowInstruction();
    EXPECT_TRUE(guide->IsRunning());
    EXPECT_EQ(Barks(), 1);
}

}  // namespace
