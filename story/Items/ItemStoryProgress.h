#pragma once

#include <optional>
#include <string>

/// What renovation items ask of the story's saved progress: the current quest, and the played
/// flags of their animations in the key/value file.
class ItemStoryProgress {
public:
    /// Whether the story controller runs.
    static bool HasController();
    /// `Id` of the current quest; none without the controller or story data.
    static std::optional<int> CurrentQuestId();
    /// Whether the flag `key` is set (its value is 1); always false while `id` names the
    /// current task's item (letter case aside).
    static bool GetSpecialAnimPlayed(const std::string& key, const std::string& id);
    /// Sets the flag `key`.
    static void SetSpecialAnimPlayed(const std::string& key);
    /// Whether the flag `key` + "ItemAnim" is set.
    static bool GetItemAnimPlayed(const std::string& key);
};
