#pragma once

#include <optional>
#include <string>

namespace Tarkel::Jobyard {

// The signed-in player's profile, and the hand-over of the progress made before a player's first
// sign-in on this device. Every field is none until set.
class CurrentCrewer {
public:
    static inline std::optional<std::string> emailAddr;
    static inline std::optional<std::string> firstName;
    static inline std::optional<std::string> lastName;
    static inline std::optional<std::string> zipCode;  // from the profile
    // From location services; "-1" means unknown.
    static inline std::optional<std::string> zipCodeLocServ;
    static inline std::optional<std::string> crid;  // the player's platform id

    // The progress file that a first sign-in hands to the player (the progress store's file).
    static inline std::string progressFileName = "data.json";

    static void ClearCrewer();
    // Takes the profile from a profile reply's "data" object, then CheckCurrentCrewerData().
    static void ParseUserData(const std::string& json);
    static void CheckCurrentCrewerData();
    // Upper-case first letters of the first and last name; "" when both are empty.
    static std::string GetInitials();
    static std::optional<std::string> GetCrid();
    // Also sets zipCodeLocServ to "-1".
    static std::optional<std::string> GetZipCode();
    // True when no badge flag is stored under this player's id.
    static bool FirstLogin();
    static void ClaimExistingProgress();
    static void ResetBadge();
};

}  // namespace Tarkel::Jobyard
