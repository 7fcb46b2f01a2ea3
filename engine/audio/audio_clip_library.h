#pragma once
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

// Clips by name. A name is the file name of a recipe in content/sounds/ without ".json"
// ("Dig Dirt" is content/sounds/Dig Dirt.json); each recipe is synthesised once, on first use.
class AudioClipLibrary {
public:
    // The clip, or nullptr when there is no usable recipe (the error is logged once per name).
    static std::shared_ptr<const AudioClip> Get(std::string_view name);
    // Whether Get would find a clip (a recipe file or an added clip), without synthesising it.
    static bool Exists(std::string_view name);
    // Makes a clip made in code available under its name (tests, generated sounds).
    static void Add(std::shared_ptr<const AudioClip> clip);
    // Forgets every clip; recipes are synthesised again when next asked for.
    static void Clear();

    // The content folder: the one set here, else $GB_CONTENT_DIR, else ./content. Forgets clips.
    static void SetContentRoot(std::filesystem::path root);
    static std::filesystem::path ContentRoot();
    // The recipe file for a name; empty for a name that would leave the sounds folder.
    static std::filesystem::path FileFor(std::string_view name);
};

}  // namespace engine
