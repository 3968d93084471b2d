#pragma once

#include "profile/Common/InsertionOrderedMap.h"

#include <string>

/// Base of profiles: the per-level statistics and the player's name.
class User {
public:
    /// One level's record. All counters start at 0.
    struct LevelStatistic {
        int bestScore = 0;      // the best score of a won play
        int totalCount = 0;     // plays that ended (won, lost or left)
        int successedCount = 0; // won plays
        int failedCount = 0;    // lost plays
        int escapedCount = 0;   // plays left through the level's quit control

        /// Stars are not stored; screens derive them from the best score.
        bool complete() const { return bestScore > 0; }

        friend bool operator==(const LevelStatistic&, const LevelStatistic&) = default;
    };

    User() = default;
    virtual ~User() = default;
    User(const User&) = default;
    User& operator=(const User&) = default;

    InsertionOrderedMap<int, LevelStatistic> sessions; // level number -> record, in the order first played
    std::string name;
    std::string facebookID; // in memory only

    /// The player's current level: one past the highest level whose best score is above 0;
    /// 1 when there is none.
    int level() const;
    /// The level's best score; 0 when the level has no record.
    int GetScore(int levelNumber) const;
};
