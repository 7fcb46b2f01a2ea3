/*
 * Stores the badge flags, builds the JSON text that reports them and takes in the badges a reply
 * awards. Init() fills eventVars with one getter per badge, and BadgeEventFragment() calls those
 * getters when a report is built. Replies go the other way: ParseEventReturnData() hands each
 * entry to BadgeController and raises a show flag, which GetShouldShowBadges() lowers again. The
 * flags are stored per player, so the crid set at the time of a call decides which ones are read
 * or written.
 */
#include "platform/net/event_manager_base.h"

#include "engine/base/log.h"
#include "engine/io/player_prefs.h"
#include "platform/net/badge_controller.h"
#include "platform/net/current_crewer.h"
#include "platform/net/game_identifiers.h"
#include "platform/net/json_text.h"
#include "platform/net/web_comms.h"
#include "platform/util/utf8_lower.h"

namespace Tarkel::Jobyard {
namespace {

void GiveBadge(const std::string& tag) { engine::PlayerPrefs::SetInt(EventManagerBase::BadgeKey(tag), 1); }

}  // namespace

std::string EventManagerBase::BadgeKey(const std::string& tag) { return CurrentCrewer::crid.value_or("") + tag; }

// Appends to eventVars without clearing it, so it must run only once; the callers here test
// beenInitilized first.
void EventManagerBase::Init() {
    for (const std::string* tag : {&GameIdentifiers::bronzeBadgeCompletedTag, &GameIdentifiers::silverBadgeCompletedTag,
                                   &GameIdentifiers::goldBadgeCompletedTag}) {
        // A copy, because the getter outlives this loop and needs its own tag.
        const std::string name = *tag;
        // The tag "bronzeBadge" gives the event "bronzeBadgeChange" with the member
        // "bronzeBadgeCompleted". The key is built inside the getter, so a change of player after
        // Init() is followed.
        eventVars.emplace_back(name + "Change", name + "Completed", [name] {
            return engine::PlayerPrefs::GetInt(BadgeKey(name), 0) == 1 ? "true" : "false";
        });
    }
    beenInitilized = true;
}

void EventManagerBase::GiveBronzeBadge() { GiveBadge(GameIdentifiers::bronzeBadgeCompletedTag); }
void EventManagerBase::GiveSilverBadge() { GiveBadge(GameIdentifiers::silverBadgeCompletedTag); }
void EventManagerBase::GiveGoldBadge() { GiveBadge(GameIdentifiers::goldBadgeCompletedTag); }

std::string EventManagerBase::BadgeEventFragment() {
    if (!beenInitilized) Init();
    std::string events = "\"events\":[";
    for (std::size_t i = 0; i < eventVars.size(); ++i) {
        const EventVar& var = eventVars[i];
        if (i > 0) events += ",";
        // Title and member name go in unescaped, so they must hold no quotation marks or
        // backslashes. An earned bronze badge gives {"event":"bronzeBadgeChange","data":
        // {"bronzeBadgeCompleted":true}}.
        events += "{\"event\":\"" + var.jsonTitle + "\",\"data\": {\"" + var.jsonProp +
                  "\":" + (var.getFunction ? var.getFunction() : std::string("null")) + "}}";
    }
    events += "]";
    return events;
}

std::string EventManagerBase::DataEventFragment(const std::string& eventName,
                                                const std::vector<Pair<std::string>>& data) {
    // The event name and member names go in as JSON string content; the values are JSON literals
    // from the game and go in as they are, lower-cased.
    const std::string quotedName = Net::JsonQuote(eventName);
    // The result is a bare "events" member without outer braces, meant to be placed inside a JSON
    // object.
    std::string events = "\"events\":[{ \"event\": " + quotedName + ", \"data\" : {";
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i > 0) events += ",";
        // Lower-casing turns "True" into the JSON literal true, but it also changes string values:
        // "Dirt1" is sent as "dirt1".
        events += Net::JsonQuote(data[i].One) + ": " + Utf8ToLower(data[i].Two);
    }
    events += "}}]";
    return events;
}

void EventManagerBase::SendBadgeEvent() { Net::WebComms::SendBadgeEvent(BadgeEventFragment()); }

void EventManagerBase::SendDataEvent(const std::string& eventName, const std::vector<Pair<std::string>>& data) {
    if (!beenInitilized) Init();
    Net::WebComms::SendGameData(DataEventFragment(eventName, data));
}

void EventManagerBase::ParseEventReturnData(const std::string& json) {
    engine::Log::Info("Badge Data:" + json);
    if (json.empty()) return;
    const Net::Json reply = Net::ParseJson(json);
    if (!reply.is_object()) return;
    auto data = reply.find("data");
    // A reply without entries returns here and leaves the show flag as it was.
    if (data == reply.end() || !(data->is_array() || data->is_object()) || data->empty()) return;
    for (const Net::Json& child : *data) {
        const Net::Json noBadge;
        // Both choices are lvalues, so the reference binds without a copy. For the null noBadge
        // MemberText() returns none, and the texts become "".
        const Net::Json& badge = child.is_object() && child.contains("badge") ? child["badge"] : noBadge;
        BadgeController::AddNewBadge(
            Net::MemberText(badge, "title").value_or(""), Net::MemberText(badge, "description").value_or(""),
            Net::MemberText(badge, "title_sp").value_or(""), Net::MemberText(badge, "description_sp").value_or(""),
            Net::MemberText(badge, "image").value_or(""));
        UIManagerShouldShowBadges = true;
    }
}

// Clearing on read makes each raise count once: a second call returns false until the flag is
// raised again.
bool EventManagerBase::GetShouldShowBadges() {
    const bool show = UIManagerShouldShowBadges;
    UIManagerShouldShowBadges = false;
    return show;
}

void EventManagerBase::ReadyToShowBadges() { UIManagerShouldShowBadges = true; }

}  // namespace Tarkel::Jobyard
