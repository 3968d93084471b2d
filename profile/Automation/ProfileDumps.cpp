/*
 * Builds JSON snapshots of the profile and of the key/value store. Each dump prefers the copy in
 * memory and reads the stored one only when nothing is loaded, without making it the loaded one.
 * The "loaded" member tells which source was used. The JSON type keeps insertion order, so the
 * order of the assignments is the order of the output.
 */
#include "profile/Automation/ProfileDumps.h"

#include "engine/base/FileSystem.h"

#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/LifeSystemTask.h"
#include "profile/Profile/UserUtils.h"
#include "profile/UserData/UserDataHandler.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

using Json = nlohmann::ordered_json;

namespace {

// An unset time becomes null, which keeps it distinct from a time of 0 ticks.
Json Ticks(const std::optional<engine::DateTime>& time) { return time ? Json(time->Ticks()) : Json(nullptr); }

// Whole numbers are tried before doubles so that they stay whole numbers in the JSON; what is
// neither must be a string, or std::get throws.
Json Collection(const UserDataHandler::Map& map) {
    Json out = Json::object();
    for (const auto& [key, value] : map) {
        if (const auto* i = std::get_if<std::int64_t>(&value))
            out[key] = *i;
        else if (const auto* d = std::get_if<double>(&value))
            out[key] = *d;
        else
            out[key] = std::get<std::string>(value);
    }
    return out;
}

} // namespace

Json ProfileDumps::DumpProfile() {
    const bool loaded = CurrentUser::main() != nullptr;
    // Holds its own share of the profile, so it stays alive while the dump is built.
    const std::shared_ptr<CurrentUser> user = loaded ? CurrentUser::main() : UserUtils::ViewProfileOnDevice();
    Json out = Json::object();
    out["loaded"] = loaded;
    out["id"] = user->userID;
    out["device"] = user->hardwareID;
    out["name"] = user->name;
    out["lastSave"] = Ticks(user->lastSave);
    out["level"] = user->level();
    out["sessionCount"] = user->sessionCount;
    Json life = Json::object();
    // Both Create and Deserialize give a profile its life system, so there is no null check here.
    life["time"] = Ticks(user->lifeSystem->nextLifeTime);
    life["unlimited"] = Ticks(user->lifeSystem->unlimitedLivesEnd);
    life["timer"] = user->lifeSystem->GetTimer();
    out["life"] = std::move(life);
    Json inventory = Json::object();
    // Walks the stored entries directly. Asking through Item would store an initial count for an
    // absent item and so change the profile.
    for (const auto& [id, count] : user->inventory)
        inventory[kItemIDTable.ToString(id)] = count;
    out["inventory"] = std::move(inventory);
    Json sessions = Json::object();
    for (const auto& [number, record] : user->sessions) {
        Json entry = Json::object();
        entry["score"] = record.bestScore;
        entry["total"] = record.totalCount;
        entry["successed"] = record.successedCount;
        entry["failed"] = record.failedCount;
        entry["escaped"] = record.escapedCount;
        // JSON object keys are text, so level 12 is listed under "12".
        sessions[std::to_string(number)] = std::move(entry);
    }
    out["sessions"] = std::move(sessions);
    out["xml"] = user->Serialize();
    return out;
}

Json ProfileDumps::DumpUserData() {
    Json out = Json::object();
    const UserDataHandler::UserData* loaded = UserDataHandler::Loaded();
    out["loaded"] = loaded != nullptr;
    const std::filesystem::path file = UserDataHandler::FilePath();
    out["file"] = file.string();
    if (loaded) {
        // For a loaded store the file is only checked for existence; the values below come from
        // memory.
        out["exists"] = engine::FileSystem::Exists(file);
        out["BackingCollection"] = Collection(loaded->BackingCollection);
        return out;
    }
    std::optional<std::string> text;
    try {
        text = engine::FileSystem::ReadIfExists(file);
    } catch (const engine::IoError& e) {
        // An absent file does not throw but leaves the text empty, so a failed read is reported as
        // a file that exists, with an empty collection and the reason.
        out["exists"] = true;
        out["BackingCollection"] = Json::object();
        out["problem"] = e.what();
        return out;
    }
    out["exists"] = text.has_value();
    std::string problem;
    // No file counts as an empty store, not as a problem. Only text that Parse rejects leaves this
    // without a value, with the reason in `problem`.
    const std::optional<UserDataHandler::UserData> parsed =
        text ? UserDataHandler::Parse(*text, problem)
             : std::optional<UserDataHandler::UserData>(UserDataHandler::UserData{});
    out["BackingCollection"] = parsed ? Collection(parsed->BackingCollection) : Json::object();
    if (!parsed)
        out["problem"] = problem;
    return out;
}
