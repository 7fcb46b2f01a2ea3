/*
 * Hands finished attempts to the platform in two steps. Offer copies an attempt into the single
 * static pending slot, and SendPending later empties that slot and turns the copy into a data
 * event through EventData. Both ask Enabled, so a player who signs out or withdraws the choice in
 * between has the attempt dropped.
 */
#include "game/report/attempt_sharing.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/io/player_prefs.h"
#include "platform/net/current_crewer.h"
#include "platform/net/event_manager_base.h"
#include "platform/net/web_comms.h"

namespace game {
namespace {

std::string Number(double value, int decimals) {
    // JSON has no NaN or infinity, so such a value goes out as zero.
    if (!std::isfinite(value)) value = 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

std::string AttemptSharing::SettingKey() { return "ShareAttempts" + Tarkel::Jobyard::CurrentCrewer::crid.value_or(""); }

bool AttemptSharing::Enabled() {
    return Tarkel::Net::WebComms::LoggedIn() && engine::PlayerPrefs::GetInt(SettingKey(), 0) == 1;
}

void AttemptSharing::SetEnabled(bool share) { engine::PlayerPrefs::SetInt(SettingKey(), share ? 1 : 0); }

std::vector<Tarkel::Jobyard::Pair<std::string>> AttemptSharing::EventData(const AttemptMetrics& a) {
    std::string times = "[";
    // Only the opening bracket is there before the first entry, so a size above 1 means a comma is
    // due: 12.5 and 9 seconds give [12.50,9.00].
    for (const CycleMetrics& c : a.cycles) times += (times.size() > 1 ? "," : "") + Number(c.TotalSeconds(), 2);
    times += "]";
    // The event layer writes each value as it is, lower-cased: the key carries its own quotes and
    // may only hold the characters a level key has.
    std::string key;
    // "Level 3-b" becomes Level3b. The cast matters because isalnum is undefined for negative char
    // values.
    for (char ch : a.level)
        if (std::isalnum(static_cast<unsigned char>(ch))) key += ch;
    return {
        {"levelName", "\"" + key + "\""},
        {"stars", std::to_string(a.stars)},
        {"durationSeconds", Number(a.durationSeconds, 2)},
        {"cycles", std::to_string(a.CycleCount())},
        {"meanCycleSeconds", Number(a.MeanCycleSeconds(), 2)},
        {"meanFillPercent", Number(a.MeanFillPercent(), 1)},
        {"spillagePercent", Number(a.SpillPercent(), 1)},
        {"idleSeconds", Number(a.idleSeconds, 2)},
        {"damageEvents", std::to_string(a.damage.size())},
        {"usedSimpleControls", a.controls == "Realistic" ? "False" : "True"},
        {"cycleTimes", times},
    };
}

void AttemptSharing::Offer(const AttemptMetrics& attempt) {
    if (Enabled())
        pending = attempt;
    else
        pending.reset();
}

void AttemptSharing::SendPending() {
    if (!pending) return;
    // The slot is emptied before the second check, so an attempt is sent at most once and a
    // refused one does not linger.
    const AttemptMetrics attempt = *pending;
    pending.reset();
    if (!Enabled()) return;
    Tarkel::Jobyard::EventManagerBase::SendDataEvent(EventName, EventData(attempt));
}

}  // namespace game
