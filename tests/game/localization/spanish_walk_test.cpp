// The whole game in Spanish: every scene of the build list is opened headless with the Spanish
// table and run for a few seconds (a level also paused once and its controls help opened once; the
// Options screen opened on each of its tabs, from the main menu and from a level's pause panel,
// with a binding wait shown once); every label on screen must show a text of the Spanish table (or
// only numbers and symbols) and must fit its rectangle.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/reflect/prefab_library.h"
#include "engine/render/font.h"
#include "engine/render/label_layout.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/text.h"
#include "game/excavator/controls_help.h"
#include "game/excavator/joystick_axis_labels.h"
#include "game/localization/game_texts.h"
#include "game/localization/text_size.h"
#include "game/scoring/pause_panel_controller.h"
#include "game/shell/options_screen.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

using namespace engine;
using game::GameTexts;

namespace {

std::string PathOf(const SceneObject& object) {
    std::string path = object.name;
    for (const Transform* up = object.transform().parent(); up; up = up->parent())
        path = up->sceneObject().name + "/" + path;
    return path;
}

// Letters of the Latin script (A-Z, a-z, U+00C0..U+024F but the signs × and ÷); a label of
// one letter is a key cap or an icon, a name rather than a text.
bool HasLetters(const std::string& text) {
    int letters = 0;
    for (uint32_t c : DecodeUtf8(text))
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7))
            ++letters;
    return letters > 1;
}

class SpanishWalkTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(Content::Install());
        GameTexts::Install();
        GameTexts::SetLanguage(GameTexts::Language::SPANISH, false);
    }
    void TearDown() override {
        GameTexts::SetLanguage(GameTexts::Language::ENGLISH, false);
        game::TextSize::Apply(game::TextSize::Step::Normal);
        HeadlessTest::TearDown();
        PrefabLibrary::Clear();
    }

    // Every problem of the labels shown now, once per label and text.
    void CheckLabels(const std::string& scene) {
        Canvas::ForceUpdateCanvases();
        for (Text* label : FindObjectsOfType<Text>()) {
            if (!label->enabled()) continue;
            const std::string& shown = label->DisplayText();
            if (shown.empty()) continue;
            const std::string where = scene + ": " + PathOf(label->sceneObject());
            if (!seen.insert(where + "\x1f" + shown).second) continue;
            if (HasLetters(shown) && !GameTexts::IsSpanishText(shown))
                problems.push_back(where + " shows a text that is not Spanish: \"" + label->text + "\"");
            RectTransform* rt = label->rectTransform();
            Canvas* canvas = Canvas::Of(label->sceneObject());
            if (!rt || !canvas) continue;
            const float scale = canvas->rootCanvas() ? canvas->rootCanvas()->scaleFactor : 1.0f;
            const Rect rect = rt->rect();
            if (rect.width <= 0 || rect.height <= 0) continue;
            const auto layout = LayoutLabel(*label, rect.width * scale, rect.height * scale, scale);
            if (layout && !layout->fits)
                problems.push_back(where + " runs out of its " + std::to_string(int(rect.width)) + "x" +
                                   std::to_string(int(rect.height)) + " box: \"" + shown + "\"");
        }
    }

    // Every tab of an open Options screen, and the Controls tab waiting for a key; closed after.
    void WalkOptions(const std::string& scene, game::OptionsScreen& options) {
        ASSERT_TRUE(options.IsShown()) << scene;
        for (int tab = 0; tab < 4; ++tab) {
            options.ShowTab(tab);
            Step(2);
            CheckLabels(scene + " Options tab " + std::to_string(tab));
        }
        options.ShowTab(1);
        options.CaptureKey(0);
        Step(2);
        CheckLabels(scene + " Options waiting for a key");
        options.Back();
        options.Hide();
        Step();
    }

    void Walk(const std::string& scene) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene)) << scene;
        for (int half = 0; half < 8; ++half) {
            Simulate(0.5f);
            CheckLabels(scene);
            if (half == 3) {
                if (auto panels = FindObjectsOfType<game::PausePanelController>(); !panels.empty()) {
                    panels.front()->Pause();
                    Step(60);
                    CheckLabels(scene);
                    if (panels.front()->optionsScreen) {
                        panels.front()->OpenOptions();
                        WalkOptions(scene, *panels.front()->optionsScreen);
                    }
                    panels.front()->Continue();
                } else if (auto screens = FindObjectsOfType<game::OptionsScreen>(); !screens.empty()) {
                    screens.front()->Show();
                    WalkOptions(scene, *screens.front());
                }
            }
            if (half == 5) {
                // The controls help, opened once over the level.
                if (auto helps = FindObjectsOfType<game::ControlsHelp>(); !helps.empty() && !helps.front()->IsShown()) {
                    helps.front()->Toggle();
                    Step(2);
                    CheckLabels(scene);
                    helps.front()->Toggle();
                }
            }
        }
    }

    testing_support::FreshDataFolder data;
    std::set<std::string> seen;
    std::vector<std::string> problems;
};

TEST_F(SpanishWalkTest, EverySceneOfTheBuildListShowsSpanishThatFits) {
    for (const std::string& scene : SceneManager::BuildList()) Walk(scene);
    EXPECT_GT(seen.size(), 100u) << "the walk saw too few labels to mean anything";
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

TEST_F(SpanishWalkTest, TheLargestTextSizeKeepsEveryLabelInsideItsBox) {
    game::TextSize::Apply(game::TextSize::Step::Largest);
    for (const char* scene : {"MainMenu", "TaskSelect", "Dirt1", "Dirt1Result"}) Walk(scene);
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

// The table's own behaviour: numbers through placeholders, line breaks of any kind.
TEST_F(SpanishWalkTest, TextsWithNumbersAndLineBreaksFindTheirEntry) {
    EXPECT_EQ(GameTexts::Translate("ROUND 12"), "RONDA 12");
    EXPECT_EQ(GameTexts::Translate("Time - 03:07"), "Tiempo - 03:07");
    // The intro screen shows "NEWLINE" as a blank line; the translation keeps those breaks.
    const auto intro = GameTexts::Translate(
        "Dig out the trench between the orange stakes.\n\nSwing round and dump every bucketful into the truck "
        "behind you. Mind the cab!");
    ASSERT_TRUE(intro);
    EXPECT_NE(intro->find(".\n\nGira"), std::string::npos) << *intro;
    EXPECT_EQ(GameTexts::Translate("A text nobody wrote"), std::nullopt);
    GameTexts::SetLanguage(GameTexts::Language::ENGLISH, false);
    EXPECT_EQ(GameTexts::Translate("ROUND 12"), std::nullopt) << "English shows the source itself";
}

// A text the code puts together from lines reads in Spanish when each line has its entry; one
// line without an entry keeps the whole text English.
TEST_F(SpanishWalkTest, TextsBuiltLineByLineFindEachLine) {
    EXPECT_EQ(GameTexts::Translate("KEYBOARD\nEsc   pause\nROUND 4"), "TECLADO\nEsc   pausa\nRONDA 4");
    EXPECT_EQ(GameTexts::Translate("KEYBOARD\n\u2191\nEsc   pause"), "TECLADO\n\u2191\nEsc   pausa")
        << "a line without letters stays as it is";
    EXPECT_EQ(GameTexts::Translate("KEYBOARD\nA text nobody wrote"), std::nullopt);
    EXPECT_TRUE(GameTexts::IsSpanishText("TECLADO\nRONDA 4"));
    EXPECT_FALSE(GameTexts::IsSpanishText("TECLADO\nKEYBOARD"));
}

// The joystick labels and the controls help put their texts together from the scheme's axis
// roles; every scheme and pattern must read in Spanish.
TEST_F(SpanishWalkTest, EveryControlSchemeNamesItsAxesInSpanish) {
    for (int controls : {0, 1}) {
        for (int saeIso : {0, 1}) {
            const game::AxisRoles roles = game::AxisRolesFor(controls, saeIso);
            for (const std::string& text : {game::JoystickAxisLabels::Describe(roles.leftY, roles.leftX),
                                            game::JoystickAxisLabels::Describe(roles.rightY, roles.rightX),
                                            game::ControlsHelp::KeyboardLines(controls, saeIso),
                                            game::ControlsHelp::GamepadLines(controls, saeIso)}) {
                const auto spanish = GameTexts::Translate(text);
                ASSERT_TRUE(spanish) << "scheme " << controls << ", pattern " << saeIso << ": \"" << text << "\"";
                EXPECT_TRUE(GameTexts::IsSpanishText(*spanish)) << *spanish;
            }
        }
    }
}

}  // namespace
