#pragma once

#include <string>
#include <vector>

#include "platform/net/event_var.h"
#include "platform/util/pair.h"

namespace Tarkel::Jobyard {

// The game's three badge flags (stored settings under crid + tag, 1 = earned), the "events"
// fragments of the two event calls, and the badges the event reply awards.
class EventManagerBase {
public:
    static inline std::vector<EventVar> eventVars;
    static inline bool UIManagerShouldShowBadges = false;
    static inline bool gameReadyToShowBadges = false;
    static inline bool beenInitilized = false;

    static void Init();
    static void GiveBronzeBadge();
    static void GiveSilverBadge();
    static void GiveGoldBadge();
    // Reports the three badge states.
    static void SendBadgeEvent();
    // Reports one named event; each pair is a member name and its JSON value (sent lower-cased).
    static void SendDataEvent(const std::string& eventName, const std::vector<Pair<std::string>>& data);
    // The text of an event reply with code 10800: queues the badges it awards.
    static void ParseEventReturnData(const std::string& json);
    // Reads and clears the show flag.
    static bool GetShouldShowBadges();
    static void ReadyToShowBadges();

    // The fragments as sent, for the two event calls.
    static std::string BadgeEventFragment();
    static std::string DataEventFragment(const std::string& eventName, const std::vector<Pair<std::string>>& data);
    // The stored-settings key of a badge flag: crid + tag (the bare tag when nobody is signed in).
    static std::string BadgeKey(const std::string& tag);
};

}  // namespace Tarkel::Jobyard
