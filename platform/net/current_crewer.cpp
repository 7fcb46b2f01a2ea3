/*
 * Keeps the signed-in player's details and gives that player the progress made on this device
 * before signing in. ParseUserData fills the fields from a backend reply, then
 * CheckCurrentCrewerData runs the hand-over if this crid has no badge keys here yet. Badge values
 * and the progress file exist in two forms, under a plain name for the device and with crid in
 * front for a player. ClaimExistingProgress goes from the first form to the second.
 */
#include "platform/net/current_crewer.h"

#include <cctype>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"
#include "engine/io/text_file.h"
#include "platform/net/game_identifiers.h"
#include "platform/net/json_text.h"

namespace Tarkel::Jobyard {
namespace {

// Pointers rather than copies, so the table does not depend on the tag strings being constructed
// before it.
const std::string* const kBadgeTags[] = {&GameIdentifiers::bronzeBadgeCompletedTag,
                                         &GameIdentifiers::silverBadgeCompletedTag,
                                         &GameIdentifiers::goldBadgeCompletedTag};

bool Empty(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

// Clears only the fields in memory; stored badge values and progress files stay, so FirstLogin
// still recognises the player next time.
void CurrentCrewer::ClearCrewer() {
    emailAddr = "";
    firstName = "";
    lastName = "";
    zipCode = "";
    crid = "";
}

void CurrentCrewer::ParseUserData(const std::string& json) {
    const Net::Json reply = Net::ParseJson(json);
    const Net::Json none;
    // A reply without "data" is read through the null value none, so details of an earlier player
    // are not simply left standing.
    const Net::Json& data = reply.is_object() && reply.contains("data") ? reply["data"] : none;
    emailAddr = Net::MemberText(data, "email");
    firstName = Net::MemberText(data, "firstName");
    lastName = Net::MemberText(data, "lastName");
    zipCode = Net::MemberText(data, "zipCode");
    crid = Net::MemberText(data, "crid");
    // Comes after the fields are set, because the hand-over builds its names from crid.
    CheckCurrentCrewerData();
}

void CurrentCrewer::CheckCurrentCrewerData() {
    // The crid check matters: with an empty one the player's keys would equal the plain tags, and
    // ResetBadge would then wipe the values just claimed.
    if (!Empty(crid) && FirstLogin()) ClaimExistingProgress();
}

std::string CurrentCrewer::GetInitials() {
    std::string initials;
    if (!Empty(firstName)) {
        // The cast keeps toupper defined for bytes above 127. "ana" and "lopez" give "AL"; an
        // empty name adds nothing.
        initials.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>((*firstName)[0]))));
    }
    if (!Empty(lastName)) {
        initials.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>((*lastName)[0]))));
    }
    return initials;
}

std::optional<std::string> CurrentCrewer::GetCrid() { return crid; }

std::optional<std::string> CurrentCrewer::GetZipCode() {
    // This getter also changes state: each call sets zipCodeLocServ to "-1".
    zipCodeLocServ = "-1";
    return zipCode;
}

// One existing key is enough to mean the player has been here; its value is not looked at.
bool CurrentCrewer::FirstLogin() {
    const std::string id = crid.value_or("");
    for (const std::string* tag : kBadgeTags) {
        if (engine::PlayerPrefs::HasKey(id + *tag)) return false;
    }
    return true;
}

void CurrentCrewer::ClaimExistingProgress() {
    const std::string id = crid.value_or("");
    for (const std::string* tag : kBadgeTags) {
        // Written even when the value is 0, because the key's existence is what makes FirstLogin
        // false from now on. With crid "42" the plain tag's value is stored under "42" followed by
        // the tag.
        engine::PlayerPrefs::SetInt(id + *tag, engine::PlayerPrefs::GetInt(*tag, 0));
    }
    const std::filesystem::path folder = engine::DataFolder::Path();
    const std::filesystem::path from = folder / progressFileName;
    const std::optional<std::filesystem::path> to = engine::DataFolder::File(id + progressFileName);
    if (!to) {
        engine::Log::Warning("The player id cannot name a progress file; " + progressFileName + " stays where it is");
    } else if (!engine::TextFile::Exists(from)) {
        engine::Log::Info("No progress on this device to hand over to the signed-in player");
    } else if (engine::TextFile::Exists(*to)) {
        // Never overwrite a player's file, and never delete progress that was not moved.
        engine::Log::Warning("The signed-in player already has a progress file; " + progressFileName +
                             " stays where it is");
    } else if (!engine::TextFile::Move(from, *to)) {
        engine::Log::Warning("Cannot hand " + progressFileName + " over to the signed-in player");
    } else if (engine::TextFile::Exists(from) && !engine::TextFile::Delete(from)) {
        // The player's file is in place; the old copy only waits to be handed over again.
        engine::Log::Warning("Cannot remove " + progressFileName + " after handing it over to the signed-in player");
    }
    // Runs whatever happened to the file, so the next new player on this device cannot claim the
    // same badges.
    ResetBadge();
}

void CurrentCrewer::ResetBadge() {
    for (const std::string* tag : kBadgeTags) engine::PlayerPrefs::SetInt(*tag, 0);
}

}  // namespace Tarkel::Jobyard
