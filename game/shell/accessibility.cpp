// The accessibility options in one place.
//
// The three options are read from the stored settings when the options are applied and when a
// scene has been built (its objects created, none started yet), and kept until the next read,
// so what a frame sees never changes halfway through it. Applying them touches three kinds of
// things: components that pick their colours each time they show a state (they ask Pick), the
// tint and touch-target components laid into the UI prefabs (retinted and resized here), and a
// few shared marker materials whose colour is swapped in place, so every renderer drawing them
// follows without a copy of its own.
#include "game/shell/accessibility.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/player_prefs.h"
#include "engine/render/material.h"
#include "game/shell/colour_safe_tint.h"
#include "game/shell/large_touch_target.h"
#include "game/shell/star_look.h"

namespace game {
namespace {

constexpr float kZoneOpacity = 0.6f;

struct Options {
    bool colourSafe = false;
    bool reducedShake = false;
    bool largeTouchTargets = false;
};

Options Read() {
    return {.colourSafe = engine::PlayerPrefs::GetInt(Accessibility::kColourSafe, 0) != 0,
            .reducedShake = engine::PlayerPrefs::GetInt(Accessibility::kReducedShake, 0) != 0,
            .largeTouchTargets = engine::PlayerPrefs::GetInt(Accessibility::kLargeTouchTargets, 0) != 0};
}

// The shared materials the markers are drawn with, and the role each plays. The drop zones,
// the locate paint and flags over a buried line, the survey stakes' flags and their string.
struct PaletteMaterial {
    const char* name;
    PaletteRole role;
};
constexpr PaletteMaterial kMaterials[] = {
    {"MarkerZone", PaletteRole::Zone}, {"LocateBlue", PaletteRole::Locate}, {"SurveyOrange", PaletteRole::Marker}};

// A material's own colour, remembered the first time the palette replaces it. A library reset
// loads new material objects, which are then remembered afresh.
struct Remembered {
    std::weak_ptr<engine::Material> material;
    engine::Color original;
};

class AccessibilitySystem : public engine::EngineSystem {
public:
    AccessibilitySystem() {
        Listen();
        engine::Runtime::AddSystem(this);
    }
    void OnReset() override {
        Listen();
        stale = true;
    }

    const Options& Current() {
        if (stale) {
            options = Read();
            stale = false;
        }
        return options;
    }
    void Refresh() {
        options = Read();
        stale = false;
    }

    void ApplyMaterials() {
        for (size_t i = 0; i < std::size(kMaterials); ++i) {
            const std::shared_ptr<engine::Material> material = engine::MaterialLibrary::Find(kMaterials[i].name);
            if (!material) continue;
            Remembered& kept = remembered[i];
            if (kept.material.lock() != material) kept = {material, material->color};
            material->color = Accessibility::Pick(kMaterials[i].role, kept.original);
        }
    }

private:
    static void Listen() {
        engine::SceneManager::AddSceneLoadedListener([](engine::Scene&) { Accessibility::Apply(); });
    }

    Options options;
    bool stale = true;
    Remembered remembered[std::size(kMaterials)];
};

AccessibilitySystem& System() {
    static AccessibilitySystem system;
    return system;
}

// Listening from the start, so the first scene is applied as it loads too.
[[maybe_unused]] const bool kListening = (System(), true);

}  // namespace

bool Accessibility::ColourSafe() { return System().Current().colourSafe; }
bool Accessibility::ReducedShake() { return System().Current().reducedShake; }
bool Accessibility::LargeTouchTargets() { return System().Current().largeTouchTargets; }

float Accessibility::ShakeScale() { return ReducedShake() ? kReducedShakeScale : 1.0f; }

float Accessibility::BlinkRate(float rate) {
    return ReducedShake() && rate > kReducedBlinkRate ? kReducedBlinkRate : rate;
}

float Accessibility::TouchTargetScale() { return LargeTouchTargets() ? kLargeTouchScale : 1.0f; }

engine::Color Accessibility::SafeColour(PaletteRole role) {
    switch (role) {
        case PaletteRole::StarEarned:
            return engine::Color::Hex(0xFFB000);
        case PaletteRole::StarUnearned:
            return engine::Color::Hex(0x8A9BB0);
        case PaletteRole::Caution:
            return engine::Color::Hex(0x56B4E9);
        case PaletteRole::Danger:
            return engine::Color::Hex(0xFE6100);
        case PaletteRole::Calm:
            return engine::Color::Hex(0x3D7CF2);
        case PaletteRole::Warning:
            return engine::Color::Hex(0xFF8A1F);
        case PaletteRole::Zone:
            return engine::Color::Hex(0x3D7CF2);
        case PaletteRole::Marker:
            return engine::Color::Hex(0xFFA31A);
        case PaletteRole::Locate:
            return engine::Color::Hex(0x56B4E9);
    }
    return engine::Color::white();
}

engine::Color Accessibility::Pick(PaletteRole role, engine::Color normal) {
    if (!ColourSafe()) return normal;
    engine::Color safe = SafeColour(role);
    // A see-through zone needs more of its colour to stand out from the dirt under it.
    safe.a = role == PaletteRole::Zone ? std::max(normal.a, kZoneOpacity) : normal.a;
    return safe;
}

void Accessibility::Apply() {
    AccessibilitySystem& system = System();
    system.Refresh();
    system.ApplyMaterials();
    for (ColourSafeTint* tint : engine::FindObjectsOfType<ColourSafeTint>(true)) tint->Apply();
    for (StarLook* star : engine::FindObjectsOfType<StarLook>(true)) star->Apply();
    for (LargeTouchTarget* target : engine::FindObjectsOfType<LargeTouchTarget>(true)) target->Apply();
}

void Accessibility::DeleteStored() {
    for (std::string_view key : {kColourSafe, kReducedShake, kLargeTouchTargets}) engine::PlayerPrefs::DeleteKey(key);
}

}  // namespace game
