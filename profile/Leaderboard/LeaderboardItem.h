#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <functional>
#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

class User;

/// One row of the leaderboard: a crown for the top places, else the place number; the friend's
/// name and best score of the selected level.
class LeaderboardItem : public engine::Behaviour {
    ENGINE_OBJECT(LeaderboardItem, engine::Behaviour)

public:
    LeaderboardItem() = default;

    // --- Settings (template data) ---
    std::vector<engine::Ref<engine::GameObject>> crowns; // crowns of the top places, in place order
    engine::Ref<engine::Text> placeLabel;
    engine::Ref<engine::Text> nameLabel;
    engine::Ref<engine::Text> scoreLabel;

    /// Shows `user` at `place` (counted from 0). Past the crowns every crown is destroyed and the
    /// place label shows place + 1; otherwise the crown of the place stays, and the other crowns
    /// and the place label are destroyed.
    void Set(const User& user, int place);

    /// Where the selected level's number comes from (the level data installs it). With nothing
    /// installed no level is selected and scores show as 0.
    static void SetSelectedLevelSource(std::function<int()> source);
};
