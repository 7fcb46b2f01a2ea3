#pragma once

#include <string>

namespace Tarkel::Jobyard {

// This game's identifier at the platform backend and its badge tags.
struct GameIdentifiers {
    static inline std::string gameID = "digtrainer";
    static inline std::string bronzeBadgeCompletedTag = "bronzeBadge";
    static inline std::string silverBadgeCompletedTag = "silverBadge";
    static inline std::string goldBadgeCompletedTag = "goldBadge";
};

}  // namespace Tarkel::Jobyard
