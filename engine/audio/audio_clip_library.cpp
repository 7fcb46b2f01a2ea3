/*
 * Turns a clip name into a synthesised clip and keeps the outcome, failures included, in one
 * process-wide map. Get looks in the map first; otherwise the name is checked, mapped to a recipe
 * file, and the file is read, parsed and rendered. Changing the content root empties the map,
 * since its results belong to the old folder.
 */
#include "engine/audio/audio_clip_library.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

#include "engine/audio/sound_recipe.h"
#include "engine/audio/sound_synthesizer.h"
#include "engine/base/content_root.h"
#include "engine/base/log.h"

namespace engine {
namespace {

struct LibraryState {
    std::filesystem::path contentRoot;
    // A failed name is kept as nullptr so its error is logged once.
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips;
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

// Clip names come from scene files; they name one file in the sounds folder and nothing else.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.front() == ' ') return false;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would compare as negative
    // and be refused as control characters.
    for (char ch : name)
        if (ch == '/' || ch == '\\' || ch == ':' || static_cast<unsigned char>(ch) < 0x20) return false;
    return true;
}

}  // namespace

void AudioClipLibrary::SetContentRoot(std::filesystem::path root) {
    State().contentRoot = std::move(root);
    Clear();
}

std::filesystem::path AudioClipLibrary::ContentRoot() {
    if (!State().contentRoot.empty()) return State().contentRoot;
    return engine::ContentRoot::Get();
}

std::filesystem::path AudioClipLibrary::FileFor(std::string_view name) {
    if (!SafeName(name)) return {};
    return ContentRoot() / "sounds" / (std::string(name) + ".json");
}

bool AudioClipLibrary::Exists(std::string_view name) {
    auto& st = State();
    // A remembered failure answers false even if the recipe file has appeared since; Clear or Add
    // lifts it.
    if (auto it = st.clips.find(std::string(name)); it != st.clips.end()) return it->second != nullptr;
    const std::filesystem::path file = FileFor(name);
    std::error_code ec;
    // A recipe that is present but does not parse still counts here until Get has tried it. The
    // error_code overload gives false instead of throwing.
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Get(std::string_view name) {
    auto& st = State();
    const std::string key(name);
    if (auto it = st.clips.find(key); it != st.clips.end()) return it->second;

    std::shared_ptr<const AudioClip> clip;
    const std::filesystem::path file = FileFor(name);
    if (file.empty()) {
        Log::Error("Audio clip name \"" + key + "\" is not a file name in the sounds folder");
    } else if (std::ifstream in{file, std::ios::binary}; !in) {
        Log::Error("Audio clip " + key + " not found (" + file.string() + ")");
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        auto parsed = ParseSoundRecipe(text.str(), key, file.string());
        if (parsed)
            clip = SoundSynthesizer::Render(*parsed.recipe);
        else
            Log::Error(parsed.error);
    }
    st.clips[key] = clip;
    return clip;
}

void AudioClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    // Replaces an entry of the same name, a remembered failure included.
    State().clips[clip->name()] = std::move(clip);
}

void AudioClipLibrary::Clear() { State().clips.clear(); }

}  // namespace engine
