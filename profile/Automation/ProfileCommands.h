#pragma once

#include "profile/Profile/ItemID.h"

#include <optional>
#include <string_view>

class CurrentUser;

/// Changes to the match-three profile for the automation driver's commands. Each works on the
/// loaded profile, loading it from the stored preferences first when none is loaded (as the
/// match-three scene would), and saves it, so the change survives a restart.
class ProfileCommands {
public:
    enum class LevelResult { Won, Lost, Left };

    /// The loaded profile (loaded now when none is).
    static CurrentUser& Profile();

    /// Adds `delta` to the item's count (reported to analytics), then saves.
    static void AddItem(ItemID id, int delta);
    /// Sets the item's count, then saves.
    static void SetItem(ItemID id, int count);
    /// Records one ended play of `level` as the match rules do (a win keeps the higher score;
    /// every result counts one play and one session), then saves. Lives are not touched.
    static void RecordLevel(int level, LevelResult result, int score = 0);

    /// An item by its name ("coin", "Raindbow") or number ("7"); none otherwise.
    static std::optional<ItemID> ParseItem(std::string_view text);
    /// "won", "lost" or "left"; none otherwise.
    static std::optional<LevelResult> ParseResult(std::string_view text);
};
