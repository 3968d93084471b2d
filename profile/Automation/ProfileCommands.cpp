/*
 * Applies the automation driver's commands to the profile. Each change fetches the profile through
 * Profile, edits it in memory and ends with Save. The parsers turn command text into the ids and
 * results those changes take, and yield nothing for text they do not know.
 */
#include "profile/Automation/ProfileCommands.h"

#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/UserUtils.h"

#include <algorithm>
#include <climits>

CurrentUser& ProfileCommands::Profile() {
    if (!CurrentUser::main())
        CurrentUser::SetMain(UserUtils::ReadProfileFromDevice());
    // SetMain has also scheduled the profile's life system by now.
    return *CurrentUser::main();
}

void ProfileCommands::AddItem(ItemID id, int delta) {
    CurrentUser& user = Profile();
    // An item not stored yet starts from its initial count: with the default of 1, adding 5 stores
    // 6. The sum stays within the int range.
    user[id] += delta;
    user.Save();
}

void ProfileCommands::SetItem(ItemID id, int count) {
    CurrentUser& user = Profile();
    user.Item(id, count);
    user.Save();
}

void ProfileCommands::RecordLevel(int level, LevelResult result, int score) {
    CurrentUser& user = Profile();
    // Stops at INT_MAX, since going past it would be signed overflow.
    if (user.sessionCount < INT_MAX)
        ++user.sessionCount;
    user.UpdateLevelStatistic(level, [&](User::LevelStatistic& record) {
        // Counted before the result is looked at, so a win, a loss and a leave each add one play.
        ++record.totalCount;
        switch (result) {
        case LevelResult::Won:
            record.bestScore = std::max(record.bestScore, score);
            ++record.successedCount;
            break;
        case LevelResult::Lost:
            ++record.failedCount;
            break;
        case LevelResult::Left:
            ++record.escapedCount;
            break;
        }
    });
    user.Save();
}

std::optional<ItemID> ProfileCommands::ParseItem(std::string_view text) { return kItemIDTable.Parse(text); }

std::optional<ProfileCommands::LevelResult> ProfileCommands::ParseResult(std::string_view text) {
    if (text == "won")
        return LevelResult::Won;
    if (text == "lost")
        return LevelResult::Lost;
    if (text == "left")
        return LevelResult::Left;
    return std::nullopt;
}
