#pragma once
#include <filesystem>

namespace engine {

// The content folder every data loader reads from: the one set with Set (--content-dir), else
// $GB_CONTENT_DIR, else the source tree's content/ chosen at build time.
class ContentRoot {
public:
    static std::filesystem::path Get();
    // Empty goes back to the default.
    static void Set(std::filesystem::path folder);
};

}  // namespace engine
