/*
 * Checks the two ends of the control choice: the panel that stores it and the HUD code that
 * dresses the right joystick to match. The panel tests build a bare ControlSelect with four child
 * buttons, step a frame to open it, then click by number and compare the stored integers with the
 * buttons on show. The HUD tests load a level with given choices and look at the right base's
 * sprite, size and decoration. Both halves meet in PlayerPrefs, where 0 and 1 stand for Simple and
 * Realistic under one key and for SAE and ISO under the other.
 */
#include <gtest/gtest.h>

#include "engine/ui/sprites/sprite_registry.h"
#include "engine/ui/widgets/image.h"
#include "game/excavator/change_controls_ui.h"
#include "game/excavator/control_select.h"
#include "level_fixture.h"

namespace rigtest {
namespace {

class ControlSelectTest : public LevelTest {
protected:
    // The button fields are filled before the creation batch ends, and no frame is stepped here. A
    // test can therefore write its preferences first and let its own first Step open the panel.
    void SetUp() override {
        LevelTest::SetUp();
        Runtime::BeginCreationBatch();
        panel = SceneObject::Create("ControlsPanel")->AddComponent<game::ControlSelect>();
        for (auto [field, name] : {std::pair{&panel->simpleButton, "Simple"},
                                   {&panel->realButton, "Realistic"},
                                   {&panel->saeButton, "SAE"},
                                   {&panel->isoButton, "ISO"}})
            *field = SceneObject::Create(name, &panel->transform());
        Runtime::EndCreationBatch();
    }
    // Looks among inactive objects too, since a hidden button has to be found to be judged. A path
    // that finds nothing also gives false.
    bool Shown(const char* name) const {
        SceneObject* o = SceneObject::FindIncludingInactive(std::string("ControlsPanel/") + name);
        return o && o->activeSelf();
    }
    game::ControlSelect* panel = nullptr;
};

TEST_F(ControlSelectTest, OpeningThePanelOnAFirstRunStoresSimpleAndSae) {
    Runtime::Step(Frame);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("Controls", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("ControlsSAEISO", -1), 0);
    EXPECT_TRUE(Shown("Simple"));
    EXPECT_FALSE(Shown("Realistic"));
    EXPECT_TRUE(Shown("SAE"));
    EXPECT_FALSE(Shown("ISO"));
}

TEST_F(ControlSelectTest, OpeningThePanelShowsTheStoredChoices) {
    PlayerPrefs::SetInt("Controls", 1);
    PlayerPrefs::SetInt("ControlsSAEISO", 1);
    Runtime::Step(Frame);
    EXPECT_TRUE(Shown("Realistic"));
    EXPECT_FALSE(Shown("Simple"));
    EXPECT_TRUE(Shown("ISO"));
    EXPECT_FALSE(Shown("SAE"));
}

TEST_F(ControlSelectTest, EachButtonShowsItsChoiceAndStoresItAndOthersAreIgnored) {
    Runtime::Step(Frame);
    struct Case {
        int click;
        const char* shown;
        const char* hidden;
        const char* key;
        int stored;
    };
    // Clicks 0 and 1 write the first key and 2 and 3 the second, so click 3 stores 1, not 3.
    // Starting from the first-run zeros, the order 1, 3, 0, 2 makes each click a real change.
    for (const Case& c : {Case{1, "Realistic", "Simple", "Controls", 1}, Case{3, "ISO", "SAE", "ControlsSAEISO", 1},
                          Case{0, "Simple", "Realistic", "Controls", 0}, Case{2, "SAE", "ISO", "ControlsSAEISO", 0}}) {
        panel->OnControlsClick(c.click);
        EXPECT_TRUE(Shown(c.shown)) << c.click;
        EXPECT_FALSE(Shown(c.hidden)) << c.click;
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.stored) << c.click;
    }
    // Moves the choice off its default, so that an ignored number which reset it to 0 would show.
    panel->OnControlsClick(1);
    for (int ignored : {4, -1, 99}) panel->OnControlsClick(ignored);
    EXPECT_EQ(PlayerPrefs::GetInt("Controls", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("ControlsSAEISO", -1), 0);
    EXPECT_TRUE(Shown("Realistic"));
}

class ChangeControlsUITest : public LevelTest {};

TEST_F(ChangeControlsUITest, TheSimpleSchemeGetsTheCapsuleBaseAndItsDecoration) {
    LoadLevel(0, 0);
    auto* base = right->GetComponent<Image>();
    EXPECT_EQ(base->sprite, "Capsule");
    const SpriteShape* capsule = SpriteRegistry::Find("Capsule");
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(RectTransform::Of(*base)->rect().size(), capsule->nativeSize);
    EXPECT_TRUE(SceneObject::FindIncludingInactive("RightCapsule")->activeSelf());
    EXPECT_FALSE(SceneObject::FindIncludingInactive("RightCircle")->activeSelf());
}

TEST_F(ChangeControlsUITest, TheRealisticSchemeGetsTheRoundBaseAndItsDecoration) {
    LoadLevel(1, 0);
    auto* base = right->GetComponent<Image>();
    EXPECT_EQ(base->sprite, "Circle");
    EXPECT_EQ(RectTransform::Of(*base)->rect().size(), SpriteRegistry::Find("Circle")->nativeSize);
    EXPECT_FALSE(SceneObject::FindIncludingInactive("RightCapsule")->activeSelf());
    EXPECT_TRUE(SceneObject::FindIncludingInactive("RightCircle")->activeSelf());
    // Switches the scheme on the loaded HUD, without a new level, and must undo both the sprite
    // and the decoration.
    SceneObject::Find("Hud")->GetComponent<game::ChangeControlsUI>()->SetJoyStick(0);
    EXPECT_EQ(base->sprite, "Capsule");
    EXPECT_TRUE(SceneObject::FindIncludingInactive("RightCapsule")->activeSelf());
    EXPECT_FALSE(SceneObject::FindIncludingInactive("RightCircle")->activeSelf());
}

}  // namespace
}  // namespace rigtest
