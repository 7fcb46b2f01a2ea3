#pragma once
#include <filesystem>

namespace testing_support {

// The game's own content folder in the source tree, whatever folder a test points the engine at
// (CTest also hands it to the engine as $GB_CONTENT_DIR).
inline std::filesystem::path ContentFolder() { return GB_TEST_CONTENT_DIR; }

}  // namespace testing_support
