/*
 * Turns one friend's JSON object into a FriendUser. Member and Text fetch the required members and
 * throw when one is missing or of the wrong type; DeserializeJSON catches these together with its
 * own errors, logs one message and returns nothing. A half-read friend therefore never reaches the
 * caller.
 */
#include "profile/Leaderboard/FriendUser.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/PathPart.h"

#include "core/Assistants/GameCore/JSONUtility.h"

#include <climits>
#include <stdexcept>

namespace {

// The thrown texts are sentence ends, completed by the "cannot read a friend: " that the catch
// block puts in front. The returned reference points into `map` and must not outlive it.
const JSONUtility::Value& Member(const JSONUtility::Map& map, std::string_view key) {
    const JSONUtility::Value* value = map.Find(key);
    if (!value)
        throw std::invalid_argument("it has no \"" + std::string(key) + "\"");
    return *value;
}

std::string Text(const JSONUtility::Map& map, std::string_view key) {
    const JSONUtility::Value& value = Member(map, key);
    if (!value.IsString())
        throw std::invalid_argument("\"" + std::string(key) + "\" is not a text");
    return value.AsString();
}

} // namespace

std::optional<FriendUser> FriendUser::DeserializeJSON(std::string_view text) {
    try {
        const JSONUtility::Value document = JSONUtility::Deserialize(text);
        if (!document.IsMap())
            throw std::invalid_argument("it is not a JSON object");
        const JSONUtility::Map& map = document.AsMap();
        FriendUser friendUser;
        friendUser.userID = Text(map, "userID");
        friendUser.facebookID = Text(map, "fbID");
        friendUser.name = Text(map, "name");
        const JSONUtility::Value& scores = Member(map, "score");
        if (!scores.IsMap())
            throw std::invalid_argument("\"score\" is not an object");
        // An empty "score" object is accepted and gives a friend without level records.
        for (const JSONUtility::Member& entry : scores.AsMap()) {
            const std::optional<int> levelNumber = engine::ParseInt(entry.key);
            if (!levelNumber)
                throw std::invalid_argument("the level " + engine::QuoteForLog(entry.key) + " is not a number");
            // The type is tested first, so AsInteger is called only on integers. The range test
            // makes the cast below lossless: 3000000000 is refused, not wrapped.
            if (!entry.value.IsInteger() || entry.value.AsInteger() < INT_MIN || entry.value.AsInteger() > INT_MAX)
                throw std::invalid_argument("the score of level " + entry.key + " is not a 32-bit whole number");
            // Only the best score is known for a friend; the play counts keep their defaults.
            User::LevelStatistic record;
            record.bestScore = static_cast<int>(entry.value.AsInteger());
            friendUser.sessions.Set(*levelNumber, record);
        }
        return friendUser;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("FriendUser: cannot read a friend: ") + e.what());
        return std::nullopt;
    }
}
