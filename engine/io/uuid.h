#pragma once
#include <string>
#include <string_view>

namespace engine {

// Random (version 4) UUIDs in the 8-4-4-4-12 lower-case hexadecimal form. The bits come from
// the operating system's random device, never from the seedable game random source, so ids
// differ between installs even when tests or bots seed the game.
class Uuid {
public:
    static std::string NewV4();
    // The canonical 36-character form (any version, either case).
    static bool IsValid(std::string_view text);
};

}  // namespace engine
