#pragma once

#include "profile/Profile/User.h"

#include <optional>
#include <string>
#include <string_view>

/// A friend on the leaderboard. No source of friends exists in this game; the record is ready
/// for one.
class FriendUser : public User {
public:
    std::string userID;
    bool fake = false; // read by nothing

    /// A friend from the kit's JSON: "userID", "fbID" (into `facebookID`), "name", and "score",
    /// an object from level number (as text) to best score. Any failure is logged and gives none.
    static std::optional<FriendUser> DeserializeJSON(std::string_view text);
};
