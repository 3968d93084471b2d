/*
 * Fills one leaderboard row from a user and a place. Set picks between crown and place number,
 * then writes the name and the score for the level that the installed source reports at that
 * moment. Missing references are skipped, so a template may leave out parts.
 */
#include "profile/Leaderboard/LeaderboardItem.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Text.h"

#include "profile/Profile/User.h"

#include <string>
#include <utility>

ENGINE_REGISTER(LeaderboardItem) {
    type.Field("crowns", &LeaderboardItem::crowns)
        .Field("placeLabel", &LeaderboardItem::placeLabel)
        .Field("nameLabel", &LeaderboardItem::nameLabel)
        .Field("scoreLabel", &LeaderboardItem::scoreLabel);
}

namespace {

// A local static is built on first use, so a source can be installed at any point of startup.
std::function<int()>& SelectedLevelSource() {
    static std::function<int()> source;
    return source;
}

int SelectedLevel() {
    const auto& source = SelectedLevelSource();
    return source ? source() : 0;
}

} // namespace

void LeaderboardItem::SetSelectedLevelSource(std::function<int()> source) { SelectedLevelSource() = std::move(source); }

void LeaderboardItem::Set(const User& user, int place) {
    // With three crowns, place 2 keeps the third crown, while place 3 has none and shows "4".
    const bool crowned = place >= 0 && static_cast<std::size_t>(place) < crowns.size();
    for (std::size_t i = 0; i < crowns.size(); ++i) {
        engine::GameObject* crown = crowns[i].Get();
        if (!crown)
            continue;
        if (crowned && i == static_cast<std::size_t>(place))
            crown->SetActive(true);
        else
            engine::Destroy(*crown);
    }
    if (engine::Text* label = placeLabel.Get()) {
        if (crowned)
            engine::Destroy(*label);
        else
            label->SetText(std::to_string(static_cast<long long>(place) + 1));
    }
    if (engine::Text* label = nameLabel.Get())
        label->SetText(user.name);
    if (engine::Text* label = scoreLabel.Get())
        label->SetText(std::to_string(user.GetScore(SelectedLevel())));
}
