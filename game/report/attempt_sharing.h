#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/report/attempt_metrics.h"
#include "platform/util/pair.h"

namespace game {

// Sends finished attempts to the platform as "attemptUpdate" data events, so the player's
// coordinator can follow them, when the player is signed in and has chosen to share (a stored
// setting per player, off until chosen). An attempt waits until the next scene has loaded (the
// result screen), where the transport lives long enough to deliver it.
class AttemptSharing {
public:
    static constexpr const char* EventName = "attemptUpdate";

    // The stored-settings key of the choice for the signed-in player ("ShareAttempts" + player id).
    static std::string SettingKey();
    static bool Enabled();
    static void SetEnabled(bool share);

    // The event's members: each name with its JSON value (the level's key in quotes, numbers,
    // the cycle times as an array).
    static std::vector<Tarkel::Jobyard::Pair<std::string>> EventData(const AttemptMetrics& attempt);

    // Keeps the attempt for SendPending when sharing applies now; drops it otherwise.
    static void Offer(const AttemptMetrics& attempt);
    // Sends the kept attempt, if any.
    static void SendPending();
    static bool HasPending() { return pending.has_value(); }

private:
    static inline std::optional<AttemptMetrics> pending;
};

}  // namespace game
