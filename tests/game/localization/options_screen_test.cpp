// The Options screen of the main menu: opened from the OPTIONS button, each choice of its four
// tabs stored and applied at once, everything read back after a restart, and the defaults restored.
#include "game/shell/options_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/io/player_prefs.h"
#include "engine/reflect/prefab_library.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text.h"
#include "game/localization/game_texts.h"
#include "game/localization/text_size.h"
#include "game/shell/control_bindings.h"
#include "game/shell/game_options.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

using namespace engine;
using game::GameTexts;

namespace {

// Drives the real main menu scene headless: each test finds the Options screen, works it through
// its buttons, sliders or methods, and then compares live state and stored settings. Language,
// text scale and volumes are static and outlive a scene, so the fixture sets the language before
// loading and puts the settings back afterwards.
class OptionsScreenTest : public testing_support::HeadlessTest {
protected:
    // The text table and the language come before the scene, so the menu's labels start out in
    // English whatever the system's language is.
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(Content::Install());
        GameTexts::Install();
        GameTexts::SetLanguage(GameTexts::Language::ENGLISH, false);
        ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu"));
        Step();
    }
    // Resetting removes the stored language choice and leaves the system's language to decide, so
    // English is set again after it.
    void TearDown() override {
        game::GameOptions::ResetToDefaults();
        GameTexts::SetLanguage(GameTexts::Language::ENGLISH, false);
        HeadlessTest::TearDown();
        PrefabLibrary::Clear();
    }
    // Gives null when the scene has no Options screen, so each test asserts the result before
    // using it.
    static game::OptionsScreen* Screen() {
        auto screens = FindObjectsOfType<game::OptionsScreen>();
        return screens.empty() ? nullptr : screens.front();
    }
    // Null covers both a missing object and an object without a Button. The first test relies on
    // that to fall back to a search by label.
    static Button* Find(const char* path) {
        SceneObject* o = SceneObject::Find(path);
        return o ? o->GetComponent<Button>() : nullptr;
    }

    testing_support::FreshDataFolder data;
};

TEST_F(OptionsScreenTest, TheMainMenuOptionsButtonOpensTheScreenAndDoneClosesIt) {
    game::OptionsScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    // The component is found although its panel is inactive, so `screen->screen` is an object that
    // is switched on and off apart from the component itself.
    ASSERT_FALSE(screen->screen->activeSelf());
    Button* options = Find("Canvas/Menu/Buttons/Options/Face");
    // If the button is not at the expected path, any button whose child "Label" holds the source
    // text "OPTIONS" is taken instead. The test then depends on the wording rather than on the
    // menu's layout.
    if (!options)
        for (Button* b : FindObjectsOfType<Button>())
            if (Transform* label = b->transform().Find("Label"))
                if (auto* t = label->GetComponent<Text>(); t && t->text == "OPTIONS") options = b;
    ASSERT_NE(options, nullptr);
    options->Press();
    EXPECT_TRUE(screen->screen->activeSelf());
    Button* done = Find("Canvas/OptionsScreen/Screen/Panel/Done/Face");
    ASSERT_NE(done, nullptr);
    done->Press();
    EXPECT_FALSE(screen->screen->activeSelf());
}

// Every option through the screen's own buttons and sliders, then a restart reads them back.
TEST_F(OptionsScreenTest, EveryOptionIsStoredAppliedAndReadBackAfterARestart) {
    game::OptionsScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    screen->Show();
    // The choice numbers count from 0. Choice1 of Language is Spanish and Choice2 of TextSize is
    // Largest, as the checks below confirm.
    Find("Canvas/OptionsScreen/Screen/Panel/Pages/General/Language/Choice1/Face")->Press();
    Find("Canvas/OptionsScreen/Screen/Panel/Pages/General/TextSize/Choice2/Face")->Press();
    Find("Canvas/OptionsScreen/Screen/Panel/Tabs/Tab1/Face")->Press();
    Find("Canvas/OptionsScreen/Screen/Panel/Pages/Controls/Scheme/Choice1/Face")->Press();
    Find("Canvas/OptionsScreen/Screen/Panel/Pages/Controls/Pattern/Choice1/Face")->Press();
    // The slider works in percent while the binding reads a fraction: 25 here comes back as 0.25
    // from DeadZone().
    screen->deadZoneSlider->SetValue(25.0f);
    screen->sensitivitySlider->SetValue(1.5f);
    // Just the two middle axes are inverted, so the list of four read back later shows both that
    // these were set and that 0 and 3 were left alone.
    Find("Canvas/OptionsScreen/Screen/Panel/Pages/Controls/Invert/Axis1/Face")->Press();
    Find("Canvas/OptionsScreen/Screen/Panel/Pages/Controls/Invert/Axis2/Face")->Press();
    Find("Canvas/OptionsScreen/Screen/Panel/Pages/Controls/Swap/Choice1/Face")->Press();
    // A binding through its button: the wait takes the next key.
    Find("Canvas/OptionsScreen/Screen/Panel/Pages/Controls/Bindings/LeftUp/Key/Face")->Press();
    // A step passes between the press and the key, so the wait is already running when W goes
    // down. The release gets a step of its own, which leaves no key held for the rest of the test.
    Step();
    Input::QueueKey(KeyCode::W, true);
    Step();
    Input::QueueKey(KeyCode::W, false);
    Step();
    Find("Canvas/OptionsScreen/Screen/Panel/Tabs/Tab2/Face")->Press();
    Find("Canvas/OptionsScreen/Screen/Panel/Pages/Graphics/Quality/Choice0/Face")->Press();
    Find("Canvas/OptionsScreen/Screen/Panel/Pages/Graphics/RenderScale/Choice2/Face")->Press();
    Find("Canvas/OptionsScreen/Screen/Panel/Tabs/Tab3/Face")->Press();
    // The row names are those of the scene objects. The last one differs from its settings key,
    // which is "LargeTouchTargets" in the checks below.
    for (const char* row : {"ColourSafe", "ReducedShake", "LargeTouch"})
        Find(("Canvas/OptionsScreen/Screen/Panel/Pages/Accessibility/" + std::string(row) + "/Choice1/Face").c_str())
            ->Press();
    Find("Canvas/OptionsScreen/Screen/Panel/Tabs/Tab0/Face")->Press();
    // Three different values, so a slider wired to the wrong volume would show up in the checks.
    screen->masterSlider->SetValue(0.5f);
    screen->musicSlider->SetValue(0.25f);
    screen->effectsSlider->SetValue(0.75f);

    // Applied at once.
    EXPECT_EQ(GameTexts::Current(), GameTexts::Language::SPANISH);
    EXPECT_FLOAT_EQ(Text::SizeScale(), game::TextSize::Factor(game::TextSize::Step::Largest));
    EXPECT_FLOAT_EQ(AudioListener::masterSetting, 0.5f);
    EXPECT_FLOAT_EQ(AudioListener::musicSetting, 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::effectsSetting, 0.75f);
    // DisplayText() is what the label shows after translation, whereas the search for the menu
    // button above compares the source in `text`.
    Text* title = SceneObject::Find("Canvas/OptionsScreen/Screen/Panel/Header/Title")->GetComponent<Text>();
    EXPECT_EQ(title->DisplayText(), "OPCIONES");
    // The chosen button carries a tick besides its colour.
    auto tick = [](const char* face) {
        // A missing tick and an inactive one both count as not ticked.
        Transform* t = SceneObject::Find(face)->transform().Find("Tick");
        return t && t->sceneObject().activeSelf();
    };
    EXPECT_TRUE(tick("Canvas/OptionsScreen/Screen/Panel/Pages/General/Language/Choice1/Face"));
    EXPECT_FALSE(tick("Canvas/OptionsScreen/Screen/Panel/Pages/General/Language/Choice0/Face"));

    // Closing the screen writes the settings; a restart reads the file again and the game applies what it holds.
    Find("Canvas/OptionsScreen/Screen/Panel/Done/Face")->Press();
    // The live values are first moved away from the chosen ones. Otherwise the checks after the
    // restart could pass on statics left over from before. Reload() then reads the settings file,
    // and ApplyStored() has to come last because it carries what was read into the live values.
    GameTexts::SetLanguage(GameTexts::Language::ENGLISH, false);
    game::TextSize::Apply(game::TextSize::Step::Normal);
    AudioListener::masterSetting = AudioListener::musicSetting = AudioListener::effectsSetting = 1.0f;
    PlayerPrefs::Reload();
    Runtime::Reset();
    game::GameOptions::ApplyStored();
    EXPECT_EQ(GameTexts::Current(), GameTexts::Language::SPANISH);
    EXPECT_EQ(game::TextSize::Stored(), game::TextSize::Step::Largest);
    EXPECT_FLOAT_EQ(AudioListener::masterSetting, 0.5f);
    EXPECT_FLOAT_EQ(AudioListener::musicSetting, 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::effectsSetting, 0.75f);
    // The fallback given to GetInt is the opposite of the expected value, so a key that was not
    // stored fails the check instead of passing by default.
    EXPECT_EQ(PlayerPrefs::GetInt("Controls", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("ControlsSAEISO", 0), 1);
    using game::ControlBindings;
    EXPECT_FLOAT_EQ(ControlBindings::DeadZone(), 0.25f);
    EXPECT_FLOAT_EQ(ControlBindings::Sensitivity(), 1.5f);
    // The extra parentheses keep the commas of the braced lists from being taken as separators of
    // macro arguments.
    EXPECT_EQ((std::vector<bool>{ControlBindings::Inverted(0), ControlBindings::Inverted(1),
                                 ControlBindings::Inverted(2), ControlBindings::Inverted(3)}),
              (std::vector<bool>{false, true, true, false}));
    EXPECT_TRUE(ControlBindings::Swapped());
    EXPECT_EQ(ControlBindings::Key(game::MotionDirection::LeftUp), KeyCode::W);
    EXPECT_EQ(PlayerPrefs::GetString("Bind.LeftUp.Key"), "W") << "bindings are stored by readable names";
    // The graphics and accessibility choices, as their readers expect them.
    EXPECT_EQ(PlayerPrefs::GetString("GraphicsQuality"), "Low");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("RenderScale"), 0.5f);
    for (const char* key : {"ColourSafe", "ReducedShake", "LargeTouchTargets"}) EXPECT_EQ(PlayerPrefs::GetInt(key), 1);

    // Back to the defaults: full volume, normal text, Simple and SAE, the system's language, the
    // default bindings and tuning, Auto quality at full scale, every accessibility switch off.
    game::GameOptions::ResetToDefaults();
    EXPECT_FLOAT_EQ(AudioListener::masterSetting, 1.0f);
    EXPECT_EQ(game::TextSize::Stored(), game::TextSize::Step::Normal);
    // Here the fallback is 1 and the expected value 0, so the reset has to leave a stored 0 for
    // both control settings. The language is different: its key must be gone.
    EXPECT_EQ(PlayerPrefs::GetInt("Controls", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("ControlsSAEISO", 1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(GameTexts::kChoiceKey));
    EXPECT_FLOAT_EQ(ControlBindings::DeadZone(), 0.0f);
    EXPECT_FLOAT_EQ(ControlBindings::Sensitivity(), 1.0f);
    for (int axis = 0; axis < 4; ++axis) EXPECT_FALSE(ControlBindings::Inverted(axis));
    EXPECT_FALSE(ControlBindings::Swapped());
    // T is the default key of LeftUp, which the W chosen above had replaced.
    EXPECT_EQ(ControlBindings::Key(game::MotionDirection::LeftUp), KeyCode::T);
    // The picture and the switches read as their defaults (reset removes them from the settings).
    EXPECT_EQ(game::GameOptions::StoredGraphicsQuality(), game::GraphicsQuality::Auto);
    EXPECT_FLOAT_EQ(game::GameOptions::StoredRenderScale(), 1.0f);
    for (const char* key : {"ColourSafe", "ReducedShake", "LargeTouchTargets"}) {
        EXPECT_FALSE(game::GameOptions::Switch(key)) << key;
    }
}

// Calls the setters directly, since the screen has no button for such values. Out-of-range choices
// are ignored and leave the old value, while a volume is brought to the nearest limit: 7 becomes
// 1.
TEST_F(OptionsScreenTest, OutOfRangeChoicesChangeNothing) {
    game::OptionsScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    screen->SetLanguage(2);
    screen->SetTextSize(3);
    screen->SetControls(4);
    screen->SetMasterVolume(7.0f);
    EXPECT_EQ(GameTexts::Current(), GameTexts::Language::ENGLISH);
    EXPECT_EQ(game::TextSize::Stored(), game::TextSize::Step::Normal);
    // Passes when the key is absent as well as when it holds 0, since either one reads as the
    // first control scheme.
    EXPECT_FALSE(PlayerPrefs::HasKey("Controls") && PlayerPrefs::GetInt("Controls") != 0);
    EXPECT_FLOAT_EQ(AudioListener::masterSetting, 1.0f) << "a volume is clamped to 0..1";
}

// Music follows the music volume, every other sound the effects volume.
TEST_F(OptionsScreenTest, TheMenuMusicIsMarkedAsMusic) {
    int music = 0, effects = 0;
    // The conditional yields one of the two counters itself, not a copy, so the increment lands on
    // the matching one.
    for (AudioSource* source : FindObjectsOfType<AudioSource>()) (source->music ? music : effects)++;
    EXPECT_GE(music, 1);
    EXPECT_GE(effects, 1);
}

}  // namespace
