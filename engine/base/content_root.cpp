/*
 * Works out the content folder afresh on each Get, so a new choice applies from the next call.
 */
#include "engine/base/content_root.h"

#include <cstdlib>

namespace engine {
namespace {

std::filesystem::path& Chosen() {
    static std::filesystem::path chosen;
    return chosen;
}

}  // namespace

std::filesystem::path ContentRoot::Get() {
    if (!Chosen().empty()) return Chosen();
    if (const char* env = std::getenv("GB_CONTENT_DIR"); env && *env) return env;
    return GB_DEFAULT_CONTENT_DIR;
}

void ContentRoot::Set(std::filesystem::path folder) {
    // Made absolute so a later change of working directory cannot move it.
    Chosen() = folder.empty() ? folder : std::filesystem::absolute(folder);
}

}  // namespace engine
