/*
 * Keeps one shared cache of parsed animation controllers, keyed by a normalised resource name. A
 * load looks the key up first; on a miss it turns the name into a file path, reads and parses that
 * file, and stores the outcome under the key, whether it worked or not. Controllers handed over
 * from code go into the same cache, so a later load finds them without touching the disk. Changing
 * the content root empties the cache.
 */
#include "engine/anim/animator_controller_library.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/base/content_root.h"
#include "engine/base/log.h"

namespace engine {
namespace {

struct LibraryState {
    std::filesystem::path contentRoot;
    // A failed load is kept as nullptr so its error is logged once.
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> loaded;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

// "Animation/Foo", "animation/Foo" and "Foo" all name content/animation/Foo.json.
std::string Key(std::string_view resourceName) {
    // Has to be lower case, because only the characters of the resource name are lowered before
    // the comparison. The rest of the name keeps its case, so "Foo" and "foo" are two different
    // keys.
    constexpr std::string_view prefix = "animation/";
    if (resourceName.size() >= prefix.size()) {
        bool match = true;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(resourceName[i])) != prefix[i]) match = false;
        if (match) resourceName.remove_prefix(prefix.size());
    }
    if (resourceName.ends_with(".json")) resourceName.remove_suffix(5);
    return std::string(resourceName);
}

}  // namespace

void AnimatorControllerLibrary::SetContentRoot(std::filesystem::path root) {
    State().contentRoot = std::move(root);
    // Entries found under the old root, failed ones included, would otherwise go on answering for
    // the new one.
    Clear();
}

std::filesystem::path AnimatorControllerLibrary::ContentRoot() {
    if (!State().contentRoot.empty()) return State().contentRoot;
    return engine::ContentRoot::Get();
}

std::filesystem::path AnimatorControllerLibrary::FileFor(std::string_view resourceName) {
    const std::string key = Key(resourceName);
    // Names such as "animation/" or ".json" have nothing left once they are stripped.
    if (key.empty()) return {};
    const std::filesystem::path relative(key);
    // Names come from scene files; keep them inside the animation folder.
    if (relative.is_absolute() || relative.has_root_name()) return {};
    // Compares whole path parts, so "a..b" passes while "sub/../Foo" is refused.
    for (const auto& part : relative)
        if (part == ".." || part == ".") return {};
    return ContentRoot() / "animation" / (key + ".json");
}

std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::Load(std::string_view resourceName) {
    auto& st = State();
    const std::string key = Key(resourceName);
    // A hit may be nullptr: a name that failed is not tried again until Clear runs or Add replaces
    // the entry.
    if (auto it = st.loaded.find(key); it != st.loaded.end()) return it->second;

    std::shared_ptr<const AnimatorController> controller;
    const std::filesystem::path file = FileFor(resourceName);
    if (file.empty()) {
        Log::Error("Animation controller name \"" + std::string(resourceName) +
                   "\" is not a name inside the animation folder");
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            Log::Error("Animation controller " + std::string(resourceName) + " not found (" + file.string() + ")");
        } else {
            std::ostringstream text;
            text << in.rdbuf();
            auto parsed = AnimatorController::Parse(text.str(), file.string());
            if (parsed)
                controller = std::move(parsed.controller);
            else
                Log::Error(parsed.error);
        }
    }
    st.loaded[key] = controller;
    return controller;
}

void AnimatorControllerLibrary::Add(std::string resourceName, std::shared_ptr<const AnimatorController> controller) {
    State().loaded[Key(resourceName)] = std::move(controller);
}

void AnimatorControllerLibrary::Clear() { State().loaded.clear(); }

}  // namespace engine
