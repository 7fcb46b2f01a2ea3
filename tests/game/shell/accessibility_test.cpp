// The accessibility options on the real scenes: the colour-safe palette on the result stars,
// the bucket's beacon and the HUD's warnings (each state also told by a shape or a text), the
// reduced shake of the rig and the camera, the large touch targets on three screen shapes, the
// guide's speech always written out, and the options kept across a settings reload.
#include "game/shell/accessibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/io/player_prefs.h"
#include "engine/reflect/prefab_library.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"
#include "game/excavator/change_controls_ui.h"
#include "game/excavator/machine_rig.h"
#include "game/hazards/buried_utility.h"
#include "game/hazards/utility_proximity_warning.h"
#include "game/minigames/arcade/game_controller.h"
#include "game/scoring/feedback_controller.h"
#include "game/scoring/score_manager.h"
#include "game/scoring/simple_feedback_controller.h"
#include "game/shell/audio_manager.h"
#include "game/shell/game_options.h"
#include "game/shell/level_data.h"
#include "game/shell/main_menu_controller.h"
#include "game/shell/star_look.h"
#include "game/shell/task_select.h"
#include "game/tutorial/velka_button_controller.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"
#include "tests/support/screen_rect.h"

using namespace engine;
using game::Accessibility;
using game::PaletteRole;

namespace {

struct Shape {
    const char* name;
    int width, height;
};
// 16:9, 4:3 and a tall phone's 19.5:9.
constexpr Shape Shapes[] = {{"16:9", 1280, 720}, {"4:3", 1024, 768}, {"19.5:9", 2340, 1080}};

using testing_support::ScreenRect;

// The options live in PlayerPrefs, so a test first writes them with SetOptions and then makes them
// take effect, either by opening a scene or by calling GameOptions::ApplyStored. Open throws the
// previous scene away, which means that objects found before it must be looked up again
// afterwards.
class AccessibilityTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        auto device = std::make_unique<RecordingAudioDevice>();
        // The raw pointer is taken before the move, because the unique_ptr is empty once the audio
        // system owns the device.
        audio = device.get();
        AudioSystem::UseDevice(std::move(device));
        ASSERT_TRUE(Content::Install());
    }
    void TearDown() override {
        // The shared marker materials outlive the test: give them back their own colours.
        Accessibility::DeleteStored();
        // Has to follow DeleteStored: with the keys gone the options fall back to off, and that is
        // what restores the materials. Applied before the deletion, it would only repeat the
        // test's last choice.
        Accessibility::Apply();
        HeadlessTest::TearDown();
        PrefabLibrary::Clear();
    }

    // Writes the three keys each time, so one call fully replaces the choice of the call before.
    // Nothing changes on screen until the stored values are applied.
    static void SetOptions(bool colourSafe, bool reducedShake, bool largeTargets) {
        PlayerPrefs::SetInt(Accessibility::kColourSafe, colourSafe ? 1 : 0);
        PlayerPrefs::SetInt(Accessibility::kReducedShake, reducedShake ? 1 : 0);
        PlayerPrefs::SetInt(Accessibility::kLargeTouchTargets, largeTargets ? 1 : 0);
    }
    // The screen size is set between the reset and the load, so the scene comes up with the wanted
    // shape. A failed load ends only this helper and not the calling test, since a fatal assertion
    // returns from the function it stands in.
    void Open(const std::string& scene, int width = 1280, int height = 720) {
        Runtime::Reset();
        Screen::width = width;
        Screen::height = height;
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene)) << scene;
        Step(3);
    }
    static ScreenRect RectOf(const std::string& path) {
        // Layout is brought up to date first; otherwise the corners could still be those from
        // before the last change. Corners 0 and 2 lie opposite each other, which is enough for an
        // upright rectangle. A missing object is reported and gives an empty result, so the caller
        // goes on without touching a null pointer.
        Canvas::ForceUpdateCanvases();
        SceneObject* object = SceneObject::FindIncludingInactive(path);
        EXPECT_TRUE(object) << path;
        RectTransform* rect = object ? RectTransform::Of(object) : nullptr;
        if (!rect) return {};
        const std::array<Vector3, 4> c = rect->GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
    static ScreenRect ScreenArea() {
        return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    }
    // Expects a leading '#': "#FFC928" is read as 0xFFC928. Text that does not match leaves the
    // value at 0, so a mistyped colour turns into black and the comparison fails.
    static Color Hex(const char* hex) {
        unsigned value = 0;
        std::sscanf(hex, "#%06x", &value);
        return Color::Hex(value);
    }
    // The tolerance is about half of one 8-bit colour step (1/255 is roughly 0.0039), so rounding
    // passes but a neighbouring colour value does not. Alpha is left out; a test that cares about
    // it compares it separately.
    static void ExpectColour(Color actual, Color expected, const std::string& where) {
        EXPECT_NEAR(actual.r, expected.r, 0.002f) << where;
        EXPECT_NEAR(actual.g, expected.g, 0.002f) << where;
        EXPECT_NEAR(actual.b, expected.b, 0.002f) << where;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it is in place
    // for the first read of the options as well as for their deletion at the end.
    testing_support::FreshDataFolder dataFolder;
    RecordingAudioDevice* audio = nullptr;
};

TEST_F(AccessibilityTest, TheOptionsStartOffSurviveASettingsReloadAndResetTurnsThemOff) {
    game::GameOptions::ApplyStored();
    EXPECT_FALSE(Accessibility::ColourSafe());
    EXPECT_FALSE(Accessibility::ReducedShake());
    EXPECT_FALSE(Accessibility::LargeTouchTargets());
    // Both scales are multipliers, so 1 means that shake and target sizes are left as they are.
    EXPECT_EQ(Accessibility::ShakeScale(), 1.0f);
    EXPECT_EQ(Accessibility::TouchTargetScale(), 1.0f);

    // The Options screen's toggles write the keys and apply.
    SetOptions(true, true, true);
    game::GameOptions::ApplyStored();
    EXPECT_TRUE(Accessibility::ColourSafe());
    EXPECT_EQ(Accessibility::ShakeScale(), 0.25f);
    // The scale applies to width and height alike, so the area grows with its square. A scale of
    // about 1.19 is the least that passes, as 1.19 * 1.19 is about 1.42.
    EXPECT_GE(Accessibility::TouchTargetScale() * Accessibility::TouchTargetScale(), 1.4f) << "the area";

    // Written, dropped from memory and read back as a restart would.
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    game::GameOptions::ApplyStored();
    EXPECT_TRUE(Accessibility::ColourSafe());
    EXPECT_TRUE(Accessibility::ReducedShake());
    EXPECT_TRUE(Accessibility::LargeTouchTargets());

    // The reset must remove the keys and not write zeros in their place, which is why the loop
    // below asks for HasKey in addition to the three getters.
    game::GameOptions::ResetToDefaults();
    EXPECT_FALSE(Accessibility::ColourSafe());
    EXPECT_FALSE(Accessibility::ReducedShake());
    EXPECT_FALSE(Accessibility::LargeTouchTargets());
    for (std::string_view key :
         {Accessibility::kColourSafe, Accessibility::kReducedShake, Accessibility::kLargeTouchTargets})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(AccessibilityTest, ResultStarsTellEarnedFromUnearnedByShapeAndTickAndTakeThePalette) {
    struct Star {
        const char* path;
        bool earned;
    };
    // Done right and on time, but the machine took damage.
    game::LevelDoneData::correctStar = true;
    game::LevelDoneData::damageStar = false;
    game::LevelDoneData::timeStar = true;
    const Star stars[] = {{"FeedbackScreen/Report/CorrectStarImage", true},
                          {"FeedbackScreen/Report/DamageStarImage", false},
                          {"FeedbackScreen/Report/TimeStarImage", true}};
    const Color gold = Hex("#FFC928");
    // The result is set once, before the loop. Being static, it outlives the runtime reset in
    // Open, so both palettes show the same report and differ in colour only.
    for (const bool colourSafe : {false, true}) {
        SetOptions(colourSafe, false, false);
        Open("Dirt1Result");
        Simulate(6.0f);
        for (const Star& s : stars) {
            const std::string where = std::string(s.path) + (colourSafe ? " colour-safe" : " normal");
            SceneObject* object = SceneObject::Find(s.path);
            ASSERT_TRUE(object) << where;
            const Image* image = object->GetComponent<Image>();
            const game::StarLook* look = object->GetComponent<game::StarLook>();
            ASSERT_TRUE(image && look && look->mark) << where;
            // In both palettes: the filled star with a tick, or the outline without one.
            EXPECT_EQ(image->sprite, s.earned ? "Star" : "StarEmpty") << where;
            EXPECT_EQ(look->mark->text, s.earned ? "\u2713" : "") << where;
            EXPECT_TRUE(look->mark->enabled() && image->enabled()) << where << ": revealed";
            // In the normal palette an earned and an unearned star are the same gold, so the
            // sprite and the tick carry the whole difference. The colour-safe palette adds a
            // separate colour for each of the two.
            const Color expected = !colourSafe ? gold
                                   : s.earned  ? Accessibility::SafeColour(PaletteRole::StarEarned)
                                               : Accessibility::SafeColour(PaletteRole::StarUnearned);
            ExpectColour(image->color, expected, where);
        }
    }

    // The bonus screen's one star, earned and not.
    for (const bool colourSafe : {false, true}) {
        for (const bool earned : {true, false}) {
            game::LevelDoneData::correctStar = earned;
            // Held true in both passes, so a change of the one star can only come from
            // correctStar.
            game::LevelDoneData::damageStar = true;
            SetOptions(colourSafe, false, false);
            Open("DirtBonusResult");
            Simulate(3.0f);
            const std::string where = std::string(earned ? "earned" : "unearned") + (colourSafe ? " colour-safe" : "");
            auto* screen = FindObjectOfType<game::SimpleFeedbackController>();
            ASSERT_TRUE(screen && screen->starImage) << where;
            const auto* look = screen->starImage->GetComponent<game::StarLook>();
            ASSERT_TRUE(look && look->mark) << where;
            EXPECT_EQ(screen->starImage->sprite, earned ? "Star" : "StarEmpty") << where;
            EXPECT_EQ(look->mark->text, earned ? "\u2713" : "") << where;
            if (colourSafe)
                ExpectColour(screen->starImage->color,
                             Accessibility::SafeColour(earned ? PaletteRole::StarEarned : PaletteRole::StarUnearned),
                             where);
            else
                ExpectColour(screen->starImage->color, gold, where);
        }
    }
}

TEST_F(AccessibilityTest, JobCardStarsFillWithTheBestResultInThePalette) {
    for (const bool colourSafe : {false, true}) {
        SetOptions(colourSafe, false, false);
        Open("TaskSelect");
        game::TaskSelect* card = nullptr;
        // The scene holds a card for more than one level, so the wanted one is picked by its
        // identifier. If none matches, card stays null and the assertion below stops the test.
        for (game::TaskSelect* c : FindObjectsOfType<game::TaskSelect>())
            if (c->levelIdentifier == "Dirt1") card = c;
        ASSERT_TRUE(card && card->stars.size() == 3);
        const Color own = Hex("#FFB400");
        // Sets the stars directly, so the outcome does not hang on a saved best result. Two stars
        // fill indices 0 and 1 and leave index 2 as an outline.
        card->SetStars(2);
        for (size_t i = 0; i < 3; ++i) {
            const std::string where = "star " + std::to_string(i + 1) + (colourSafe ? " colour-safe" : "");
            const Image* star = card->stars[i].Get();
            const bool earned = i < 2;
            EXPECT_EQ(star->sprite, earned ? "Star" : "StarEmpty") << where;
            const Color expected =
                !colourSafe ? own
                            : Accessibility::SafeColour(earned ? PaletteRole::StarEarned : PaletteRole::StarUnearned);
            ExpectColour(star->color, expected, where);
        }
    }
}

TEST_F(AccessibilityTest, EverySpecialArcadeBalloonCarriesAPartTheTargetsLack) {
    // The targets come in five colours that all mean the same; a balloon that means something
    // else is told by a part of its own, not by its colour alone (a gold one from a yellow one).
    auto parts = [](const char* prefab) {
        SceneObject* balloon = PrefabLibrary::Get(prefab);
        EXPECT_TRUE(balloon) << prefab;
        // Inactive children are counted too, so a part that is hidden at first still counts as a
        // difference. A missing prefab is reported and counts as having no parts.
        return balloon ? balloon->GetComponentsInChildren<MeshRenderer>(true).size() : 0u;
    };
    const size_t target = parts("Arcade/TargetBalloon");
    // Without this, a target that came back with 0 parts would let a special balloon with a single
    // part pass.
    ASSERT_GT(target, 0u);
    for (const char* special :
         {"Arcade/GoldBalloon", "Arcade/TimeBalloon", "Arcade/BombBalloon", "Arcade/PowerupBalloon"})
        EXPECT_GT(parts(special), target) << special;
}

TEST_F(AccessibilityTest, TheBeaconsStatesDifferBySizeAndBlinkAsWellAsByThePalettesColours) {
    for (const bool colourSafe : {false, true}) {
        for (const bool reducedShake : {false, true}) {
            SetOptions(colourSafe, reducedShake, false);
            Open("Dirt2");
            const std::string where =
                std::string(colourSafe ? "colour-safe" : "normal") + (reducedShake ? ", reduced shake" : "");
            auto* warning = FindObjectOfType<game::UtilityProximityWarning>();
            auto* main = FindObjectOfType<game::BuriedUtility>();
            ASSERT_TRUE(warning && main && warning->beacon) << where;
            SceneObject* beacon = warning->beacon.Get();
            // Read before the bucket is moved near the main, so it is the size that the enlarged
            // danger beacon is measured against.
            const Vector3 ownScale = beacon->transform().localScale();

            SceneObject* mark = warning->dangerMark.Get();
            ASSERT_TRUE(mark) << where;
            struct Seen {
                Color colour;
                Vector3 scale;
                float rate;
                int markFrames = 0;
                bool markAbove = true;
            };
            // Finds the height for a warning level by trial and not from fixed distances, so the
            // test keeps working when the thresholds are tuned. Each call scans from the main
            // again in steps of 0.05, which makes its result independent of where the call before
            // left the bucket. If no height below 2 gives the level, the check after the scan
            // reports it.
            auto lookAt = [&](game::UtilityWarningLevel wanted) {
                // Up from the main until the bucket's teeth are at the wanted distance.
                const Vector3 onMain = main->transform().position();
                for (float up = 0.0f; up < 2.0f; up += 0.05f) {
                    warning->transform().SetPosition(onMain + Vector3{0, up, 0});
                    Step();
                    if (warning->Level() == wanted) break;
                }
                EXPECT_EQ(warning->Level(), wanted) << where;
                Seen seen{};
                // Through a whole blink, to catch the beacon lit.
                for (int frame = 0; frame < 40; ++frame) {
                    // The sign is looked at before the skip for a dark beacon, so it is counted in
                    // the frames where the beacon is off as well. Only that order lets a steady
                    // sign reach the full 40. Colour and scale come from the last frame in which
                    // the beacon was lit.
                    Step();
                    if (mark->activeInHierarchy()) {
                        ++seen.markFrames;
                        // One frame with the sign too low turns this false for good. It starts as
                        // true and stays so when the sign never shows, so it means something only
                        // together with the frame count checked below.
                        seen.markAbove =
                            seen.markAbove && mark->transform().position().y > beacon->transform().position().y + 0.2f;
                    }
                    if (!beacon->activeSelf()) continue;
                    seen.colour = beacon->GetComponent<MeshRenderer>()->material()->color;
                    seen.scale = beacon->transform().localScale();
                }
                seen.rate = warning->ShownBlinkRate(wanted);
                return seen;
            };
            const Seen close = lookAt(game::UtilityWarningLevel::Close);
            const Seen danger = lookAt(game::UtilityWarningLevel::Danger);

            // The normal colours are read from the component and not written out here, so retuning
            // them in the scene does not break the test.
            ExpectColour(close.colour,
                         colourSafe ? Accessibility::SafeColour(PaletteRole::Caution) : warning->closeColor,
                         where + ": close");
            ExpectColour(danger.colour,
                         colourSafe ? Accessibility::SafeColour(PaletteRole::Danger) : warning->dangerColor,
                         where + ": danger");
            // Told apart without colour: larger and blinking faster in danger.
            EXPECT_FLOAT_EQ(close.scale.x, ownScale.x) << where;
            EXPECT_GT(danger.scale.x, ownScale.x * 1.4f) << where;
            // This runs with reduced shake as well, so the slower blinking must not bring both
            // states down to one common rate: danger has to stay faster than close while keeping
            // under the cap checked further down.
            EXPECT_GT(danger.rate, close.rate) << where;
            // And the warning sign over it in danger, steady (it does not blink), never when close.
            EXPECT_EQ(close.markFrames, 0) << where;
            EXPECT_EQ(danger.markFrames, 40) << where;
            EXPECT_TRUE(danger.markAbove) << where;
            const auto* sign = mark->GetComponent<SpriteRenderer>();
            ASSERT_TRUE(sign) << where;
            EXPECT_EQ(sign->sprite, "WarningTriangle");
            ExpectColour(sign->color, warning->ShownColour(game::UtilityWarningLevel::Danger), where + ": the sign");
            if (reducedShake) {
                EXPECT_LE(danger.rate, Accessibility::kReducedBlinkRate) << where << ": no fast flashing";
            }
        }
    }
}

TEST_F(AccessibilityTest, TheHudsTimeAndDamageWarningsChangeShapeAndTakeThePalette) {
    for (const bool colourSafe : {false, true}) {
        SetOptions(colourSafe, false, false);
        Open("Dirt1");
        const std::string where = colourSafe ? "colour-safe" : "normal";
        Image* clock = SceneObject::Find("LevelHud/TimerPill/ClockFace")->GetComponent<Image>();
        Text* time = SceneObject::Find("LevelHud/TimerPill/TimeLabel")->GetComponent<Text>();
        Image* damage = SceneObject::Find("LevelHud/DamagePill/Icon")->GetComponent<Image>();
        Text* ouch = SceneObject::FindIncludingInactive("LevelHud/Popups/DamageText")->GetComponent<Text>();
        // Copied as strings, because the images change their sprites later in this same scene. The
        // copies prove that the triangle is new and was not there from the start.
        const std::string calmClock = clock->sprite, calmDamage = damage->sprite;
        if (colourSafe) ExpectColour(damage->color, Accessibility::SafeColour(PaletteRole::Calm), where);

        // The last half minute: the clock turns into the warning triangle.
        auto* score = game::ScoreManager::instance();
        auto* timer = score->timer.Get();
        Time::timeScale = 0.0f;
        // One long frame takes the stopwatch to 20 s before the limit. With a limit of 300 s and 1
        // s gone, the step would be 279 s. The time scale is 0 meanwhile, so the game itself does
        // not have to live through those minutes, while the stopwatch counts real time regardless.
        // The quarter second afterwards lets the HUD catch up.
        Runtime::Step(static_cast<float>(score->maxNumberOfSeconds - timer->stopWatch.TotalSeconds() - 20.0));
        Time::timeScale = 1.0f;
        Simulate(0.25f);
        const Color warning = colourSafe ? Accessibility::SafeColour(PaletteRole::Warning) : timer->warningColor;
        EXPECT_EQ(clock->sprite, "WarningTriangle") << where;
        EXPECT_NE(calmClock, "WarningTriangle");
        // The search also returns the clock's own image, which has to be skipped because it is now
        // the triangle and must stay visible.
        for (const Image* hand : clock->sceneObject().GetComponentsInChildren<Image>(true))
            if (hand != clock) {
                EXPECT_FALSE(hand->enabled()) << where << ": only the triangle shows";
            }
        ExpectColour(time->color, warning, where + ": time left");
        ExpectColour(clock->color, warning, where + ": clock");

        // Damage at the limit: the icon turns into the triangle too; the pop-up says OUCH.
        game::ScoreManager::CountDamage(2.0f, false);
        Step(2);
        EXPECT_EQ(damage->sprite, "WarningTriangle") << where;
        EXPECT_NE(calmDamage, "WarningTriangle");
        ExpectColour(damage->color, colourSafe ? Accessibility::SafeColour(PaletteRole::Warning) : Hex("#FF5A4A"),
                     where + ": damage at the limit");
        // rfind with position 0 can match at the very start only, so this is a prefix test: the
        // pop-up may go on after the word.
        EXPECT_EQ(ouch->text.rfind("OUCH!", 0), 0u) << ouch->text;
        ExpectColour(ouch->color, colourSafe ? Accessibility::SafeColour(PaletteRole::Warning) : Hex("#FF5A4A"),
                     where + ": the pop-up");

        // A hazard ending the job: the fail banner says so in words, on the palette's danger colour.
        const Image* banner = SceneObject::Find("LevelFailBanner/Background")->GetComponent<Image>();
        EXPECT_FALSE(SceneObject::Find("LevelFailBanner/Text")->GetComponent<Text>()->text.empty());
        ExpectColour(banner->color, colourSafe ? Accessibility::SafeColour(PaletteRole::Danger) : Hex("#D9443A"),
                     where + ": the fail banner");
        // Its finished-job twin, told apart by its words too, is blue against the orange.
        const Image* done = SceneObject::Find("LevelCompleteBanner/Background")->GetComponent<Image>();
        ExpectColour(done->color, colourSafe ? Accessibility::SafeColour(PaletteRole::Calm) : Hex("#2FB36A"),
                     where + ": the job-done banner");
    }
}

TEST_F(AccessibilityTest, ColourSafeRecoloursTheMarkersAndTurningItOffGivesTheirColoursBack) {
    struct Marker {
        const char* material;
        PaletteRole role;
    };
    const Marker markers[] = {
        {"MarkerZone", PaletteRole::Zone}, {"LocateBlue", PaletteRole::Locate}, {"SurveyOrange", PaletteRole::Marker}};
    // Read before an option is switched on. The materials are shared and recoloured in place, so a
    // later reading would record the palette's colours as the markers' own.
    std::vector<Color> own;
    for (const Marker& m : markers) own.push_back(MaterialLibrary::Get(m.material)->color);

    SetOptions(true, false, false);
    Open("Dirt2");
    for (size_t i = 0; i < std::size(markers); ++i) {
        ExpectColour(MaterialLibrary::Get(markers[i].material)->color, Accessibility::SafeColour(markers[i].role),
                     markers[i].material);
        // ExpectColour ignores alpha, so it is checked here. A see-through marker may become
        // stronger but not opaque: with an own alpha of 0.35, anything from 0.35 up to just below
        // 1 passes. An opaque marker stays at exactly 1.
        const float alpha = MaterialLibrary::Get(markers[i].material)->color.a;
        if (own[i].a < 1.0f) {
            EXPECT_GE(alpha, own[i].a) << markers[i].material << ": the zone shows at least as strongly";
            EXPECT_LT(alpha, 1.0f) << markers[i].material << ": and stays see-through";
        } else {
            EXPECT_EQ(alpha, 1.0f) << markers[i].material;
        }
    }
    // The locate marks and the stakes of Dirt2 draw with them.
    int locate = 0, survey = 0;
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        // Each comparison adds 1 when it holds, so the sums count the renderers that use each
        // material. Without them the recolouring could pass on materials that this scene does not
        // draw.
        locate += r->materialName == "LocateBlue";
        survey += r->materialName == "SurveyOrange";
    }
    EXPECT_GT(locate, 10);
    EXPECT_GT(survey, 3);

    // Off at once, from the Options screen's apply, without a scene load.
    SetOptions(false, false, false);
    // The markers must return to the exact colours noted at the start, alpha included, so
    // switching the option on and off leaves no trace in the shared materials.
    game::GameOptions::ApplyStored();
    for (size_t i = 0; i < std::size(markers); ++i) {
        ExpectColour(MaterialLibrary::Get(markers[i].material)->color, own[i], markers[i].material);
        EXPECT_EQ(MaterialLibrary::Get(markers[i].material)->color.a, own[i].a) << markers[i].material;
    }
}

TEST_F(AccessibilityTest, ReducedShakeScalesTheRigsShakeAndTheCamerasToAQuarter) {
    // The largest move of the machine's base bone and of the camera away from where a run
    // without the hit had them, over the shake.
    struct Jolt {
        float rig = 0.0f, camera = 0.0f;
    };
    // Plays the same stretch of the same scene with or without the hit and records both positions
    // for 30 frames. Open starts from a reset runtime, so two runs match frame for frame except
    // for what the hit adds. The 30 frames stepped beforehand let the scene get going before the
    // recording begins.
    auto run = [&](bool hit, bool reduced) {
        SetOptions(false, reduced, false);
        Open("Dirt1");
        Step(30);
        if (hit) {
            game::MachineRig::Current()->Shake();
            game::ScoreManager::CountDamage(0.25f, false);
        }
        std::vector<std::pair<Vector3, Vector3>> poses;
        for (int frame = 0; frame < 30; ++frame) {
            Step();
            poses.emplace_back(SceneObject::Find("Excavator/Bone_Base")->transform().localPosition(),
                               Camera::main()->transform().position());
        }
        return poses;
    };
    // Subtracting the run without the hit removes movement that is there anyway, such as the
    // machine settling or the camera following it. Both runs use the same option, so only the hit
    // differs. The largest offset is kept for the rig and the camera separately, and the two may
    // fall on different frames.
    auto jolt = [&](bool reduced) {
        const auto still = run(false, reduced);
        const auto shaken = run(true, reduced);
        Jolt j;
        for (size_t i = 0; i < still.size(); ++i) {
            j.rig = std::max(j.rig, (shaken[i].first - still[i].first).magnitude());
            j.camera = std::max(j.camera, (shaken[i].second - still[i].second).magnitude());
        }
        return j;
    };
    const Jolt full = jolt(false);
    const Jolt reduced = jolt(true);
    // These come before the divisions: with no shake at all the ratios would divide by zero, and
    // with a tiny one they would measure noise. A full jolt of 0.08 and a reduced one of 0.02 give
    // 0.25; ratios from 0.22 to 0.28 pass.
    ASSERT_GT(full.rig, 0.02f) << "the rig shakes";
    ASSERT_GT(full.camera, 0.02f) << "the camera shakes";
    EXPECT_NEAR(reduced.rig / full.rig, 0.25f, 0.03f);
    EXPECT_NEAR(reduced.camera / full.camera, 0.25f, 0.03f);
}

TEST_F(AccessibilityTest, LargeTouchTargetsGrowTheControlsAndButtonsClearOfEachOtherOnEveryShape) {
    // One screen to measure. A scene may be listed more than once when it has several panels, each
    // with its own targets and its own way of being shown. The hook is a plain function pointer,
    // so the lambdas given to it cannot capture anything.
    struct Layout {
        const char* scene;
        std::vector<const char*> targets;
        // What the grown targets must keep clear of.
        std::vector<const char*> neighbours;
        // Brings the targets on screen, when the scene does not show them at once.
        void (*show)() = nullptr;
    };
    // A new player's first Play asks whether to take the lesson first.
    auto firstPlay = [] { FindObjectOfType<game::MainMenuController>()->Play(); };
    // The arcade's end of a game: the score card with its two ways on.
    auto arcadeOver = [] {
        game::GameController* arcade = game::GameController::instance();
        // The game is started first so that there is one for the time-up call to end.
        arcade->StartNewGame();
        arcade->TimeUp();
    };
    const Layout screens[] = {
        {"Dirt1",
         {"LevelHud/PauseButtonReal", "Hud/HelpButton", "Hud/Controls/LeftJoyStickParent",
          "Hud/Controls/RightJoyStickParent"},
         {"LevelHud/TimerPill", "LevelHud/DamagePill", "LevelHud/JobCard", "Hud/CameraButton", "Guide/Velka",
          "Hud/Controls/LeftJoyStickParent/AxisLabel", "Hud/Controls/RightJoyStickParent/AxisLabel"}},
        // The hoe ram's hammer buttons sit above the joysticks.
        {"City2",
         {"HoeRamHud/Buttons/LeftButton", "HoeRamHud/Buttons/RightButton", "Hud/Controls/LeftJoyStickParent",
          "Hud/Controls/RightJoyStickParent"},
         {"Hud/Controls/LeftJoyStickParent/AxisLabel", "Hud/Controls/RightJoyStickParent/AxisLabel", "LevelHud/JobCard",
          "LevelHud/DamagePill"}},
        {"Balloons",
         {"ArcadeHud/StartPanel/Card/StartButton"},
         {"ArcadeHud/StartPanel/Card/Title", "ArcadeHud/StartPanel/Card/Body"}},
        {"Balloons",
         {"ArcadeHud/TimeUpPanel/PlayAgainButton", "ArcadeHud/TimeUpPanel/HomeButton"},
         {"ArcadeHud/TimeUpPanel/BestScore", "ArcadeHud/TimeUpPanel/FinalRound", "ArcadeHud/TimeUpPanel/FinalScore"},
         arcadeOver},
        {"Dirt1Result",
         {"FeedbackScreen/Buttons/MenuButton", "FeedbackScreen/Buttons/RetryButton",
          "FeedbackScreen/Buttons/NextButton"},
         {"FeedbackScreen/Report", "FeedbackScreen/Inspector"}},
        {"DirtBonusResult",
         {"SimpleFeedbackScreen/Buttons/MenuButton", "SimpleFeedbackScreen/Buttons/RetryButton"},
         {"SimpleFeedbackScreen/Card"}},
        {"MainMenu",
         {"Canvas/Menu/PlayButton", "Canvas/Menu/OptionsButton", "Canvas/Menu/LearnMoreButton"},
         {"Canvas/Menu/Title", "Canvas/Menu/Subtitle", "Canvas/Menu/Footer"}},
        // The first start's question over the menu.
        {"MainMenu",
         {"Canvas/FirstRunPanel/Card/TeachButton", "Canvas/FirstRunPanel/Card/SkipButton"},
         {"Canvas/FirstRunPanel/Card/Title", "Canvas/FirstRunPanel/Card/Body"},
         firstPlay},
    };
    // Each of the 8 layouts is opened twice on each of the 3 shapes, first with the option off to
    // get the sizes to compare with, then with it on. That makes 48 scene loads, and a new row
    // adds 6 more.
    for (const Layout& s : screens) {
        for (const Shape shape : Shapes) {
            const std::string where = std::string(s.scene) + " at " + shape.name;
            SetOptions(false, false, false);
            // The arcade shows its instructions at the first start of a session only.
            game::GameController::sawInstructions = false;
            Open(s.scene, shape.width, shape.height);
            if (s.show) s.show();
            Simulate(4.0f);
            std::vector<ScreenRect> small;
            for (const char* t : s.targets) {
                small.push_back(RectOf(t));
                // Guards the growth check further down: a hidden or collapsed target with an area
                // of 0 would meet "at least 1.4 times as large" without growing.
                EXPECT_GT(small.back().Area(), 100.0f) << where << ": " << t << " is shown";
            }

            SetOptions(false, false, true);
            // Cleared again because the flag is static and the pass with small targets may have
            // set it. The start panel would then stay away and its button could not be measured.
            game::GameController::sawInstructions = false;
            Open(s.scene, shape.width, shape.height);
            if (s.show) s.show();
            Simulate(4.0f);
            std::vector<ScreenRect> parts;
            for (size_t i = 0; i < s.targets.size(); ++i) {
                const ScreenRect large = RectOf(s.targets[i]);
                // Compared as areas, so a 100 by 100 target has to reach 14000: 119 by 119 passes
                // and 118 by 118 does not. Growing must not push the target over the screen's edge
                // either.
                EXPECT_GE(large.Area(), small[i].Area() * 1.4f) << where << ": " << s.targets[i];
                EXPECT_TRUE(large.Inside(ScreenArea())) << where << ": " << s.targets[i];
                parts.push_back(large);
            }
            for (const char* n : s.neighbours) parts.push_back(RectOf(n));
            // The list holds the targets first and the neighbours after them. The outer index
            // stops at the targets and the inner one starts behind it, so each pair is compared
            // once and two neighbours are never compared with each other. With 4 targets, index 5
            // in the list is the neighbour at index 1.
            for (size_t i = 0; i < s.targets.size(); ++i)
                for (size_t j = i + 1; j < parts.size(); ++j) {
                    const char* other = j < s.targets.size() ? s.targets[j] : s.neighbours[j - s.targets.size()];
                    EXPECT_FALSE(parts[i].Overlaps(parts[j])) << where << ": " << s.targets[i] << " covers " << other;
                }
        }
    }
}

TEST_F(AccessibilityTest, TheLargeRightJoystickFollowsTheControlSchemesBase) {
    SetOptions(false, false, true);
    // Stored before the scene opens, so the level starts with the capsule whatever scheme was
    // chosen before.
    PlayerPrefs::SetInt("Controls", 0);
    Open("Dirt1");
    RectTransform* right = RectTransform::Of(SceneObject::Find("Hud/Controls/RightJoyStickParent"));
    // This is the size with large targets already on. The last check therefore has to divide by
    // the scale to get the capsule's normal height.
    const Vector2 capsule = right->sizeDelta();
    EXPECT_GT(capsule.y, capsule.x) << "the Simple scheme's capsule";
    // The Realistic scheme's round base, chosen from the pause menu: large too.
    auto* controls = FindObjectOfType<game::ChangeControlsUI>();
    ASSERT_TRUE(controls);
    // Switching the scheme gives the joystick another base size, and the scale has to be applied
    // to that one. Going back to 0 must give the first height again: a scale multiplied onto the
    // current size would make it grow with every switch.
    controls->SetJoyStick(1);
    const Vector2 round = right->sizeDelta();
    EXPECT_FLOAT_EQ(round.x, round.y);
    EXPECT_NEAR(round.x, 128.0f * Accessibility::kLargeTouchScale, 0.01f);
    controls->SetJoyStick(0);
    EXPECT_NEAR(right->sizeDelta().y, capsule.y, 0.01f) << "back to the large capsule";

    // Turned off from the Options screen: the capsule's own size at once.
    SetOptions(false, false, false);
    // The scene is not opened again, so the joystick already on screen has to shrink by itself.
    // The same RectTransform is read throughout for that reason.
    game::GameOptions::ApplyStored();
    EXPECT_NEAR(right->sizeDelta().y, capsule.y / Accessibility::kLargeTouchScale, 0.01f);
}

TEST_F(AccessibilityTest, EveryLevelWhereTheGuideBarksWritesHerRemarkInABubble) {
    // Every level whose sound table holds the guide's barks has the guide, and a bark comes
    // only with a written remark in her bubble: none of her speech is sound alone.
    int levels = 0;
    for (const std::string& scene : SceneManager::BuildList()) {
        Open(scene);
        game::AudioManager* sounds = game::AudioManager::instance();
        // Scenes without an audio manager or without the first bark are passed over, as the rule
        // checked here does not concern them.
        if (!sounds || !sounds->Find("Bark1")) continue;
        ++levels;
        auto* guide = FindObjectOfType<game::VelkaButtonController>();
        ASSERT_TRUE(guide) << scene << " has the barks but no guide";
        ASSERT_TRUE(guide->exclamationText && guide->exclamationTween) << scene;
        Simulate(7.0f);  // the opening instruction has gone
        ASSERT_FALSE(guide->IsRunning()) << scene;
        // The three counts are added up because the test does not know which bark will be played.
        // The sum must rise by exactly one, so silence fails and so do two barks at once.
        const int before = audio->StartCount("Bark1") + audio->StartCount("Bark2") + audio->StartCount("Bark3");
        guide->ShowExclamation();
        // Long enough for the bubble to finish opening: a tween factor above 0.99 means that the
        // remark is fully up and not merely on its way.
        Simulate(0.6f);
        EXPECT_EQ(audio->StartCount("Bark1") + audio->StartCount("Bark2") + audio->StartCount("Bark3"), before + 1)
            << scene;
        EXPECT_FALSE(guide->exclamationText->text.empty()) << scene;
        EXPECT_GT(guide->exclamationTween->tweenFactor(), 0.99f) << scene << ": the bubble is up";
        EXPECT_TRUE(guide->exclamationText->sceneObject().activeInHierarchy()) << scene;
    }
    // Keeps the loop from passing on nothing: if the bark were renamed, each scene would be
    // skipped and no check inside would run.
    EXPECT_GE(levels, 10);
}

}  // namespace
