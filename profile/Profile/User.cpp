#include "profile/Profile/User.h"

#include <climits>
#include <optional>

int User::level() const {
    std::optional<int> highest;
    for (const auto& [number, record] : sessions)
        if (record.bestScore > 0 && (!highest || number > *highest))
            highest = number;
    if (!highest)
        return 1;
    // A record for the last representable level has no level after it.
    return *highest == INT_MAX ? INT_MAX : *highest + 1;
}

int User::GetScore(int levelNumber) const {
    const LevelStatistic* record = sessions.Find(levelNumber);
    return record ? record->bestScore : 0;
}
