/*
 * Covers the leaderboard panel, its rows and the reading of friends from JSON. The panel empties
 * itself and moves aside when it is enabled. A row takes a user and a zero-based place, looks up
 * the score for the level given by a static source, and destroys the crowns and labels that do not
 * apply. Destroyed objects are checked after a frame has run, since that is when the row's
 * references to them read as null.
 */
#include "profile/Leaderboard/Leaderboard.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Text.h"

#include "profile/Leaderboard/FriendUser.h"
#include "profile/Leaderboard/LeaderboardItem.h"
#include "profile/ProfileFixture.h"

#include <string>

namespace {

class LeaderboardTest : public ProfileTest {
protected:
    static engine::Text& Label(engine::GameObject& parent, const std::string& name) {
        return engine::GameObject::Create(name, parent.transform()).AddComponent<engine::Text>();
    }
};

TEST_F(LeaderboardTest, ShowingThePanelLeavesItEmptyAndOutOfView) {
    engine::GameObject& panel = engine::GameObject::Create("Leaderboard");
    engine::GameObject::Create("Row 1", panel.transform());
    engine::GameObject::Create("Row 2", panel.transform());
    panel.AddComponent<Leaderboard>();
    RunFrames(1);
    EXPECT_EQ(panel.ChildCount(), 0u);
    EXPECT_EQ(panel.transform().localPosition().x, 500.0f);

    // A second round on the same panel: moved back to 0 and given a new row while inactive, it
    // must clear and move again, so the work belongs to enabling and not just to the first start.
    panel.SetActive(false);
    panel.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    engine::GameObject::Create("Row 3", panel.transform());
    panel.SetActive(true);
    RunFrames(1);
    EXPECT_EQ(panel.ChildCount(), 0u);
    EXPECT_EQ(panel.transform().localPosition().x, 500.0f);
}

TEST_F(LeaderboardTest, RowShowsACrownForTheTopPlacesElseThePlaceNumber) {
    User friendUser;
    friendUser.name = "Dana";
    // The fields are best score, total, successed, failed and escaped. The record is for level 4,
    // the level the source below reports, so the row shows 1500.
    friendUser.sessions.Set(4, User::LevelStatistic{1500, 1, 1, 0, 0});
    LeaderboardItem::SetSelectedLevelSource([] { return 4; });

    // Places count from 0. Places 0 to 2 keep the crown of the same index and lose the place
    // label; from 3 on no crown stays and the label shows place + 1, so 3 gives "4" and 10 gives
    // "11".
    const struct {
        int place;
        int crownLeft;     // index of the crown that stays; -1: none
        const char* label; // the place label's text; null: destroyed
    } cases[] = {{0, 0, nullptr}, {2, 2, nullptr}, {3, -1, "4"}, {10, -1, "11"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        engine::GameObject& row = engine::GameObject::Create("Row");
        LeaderboardItem& item = row.AddComponent<LeaderboardItem>();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& crown = engine::GameObject::Create("Crown" + std::to_string(i), row.transform());
            // Starts hidden, so that finding the remaining crown active later proves that Set()
            // switched it on.
            crown.SetActive(false);
            item.crowns.emplace_back(crown);
        }
        item.placeLabel = Label(row, "Place");
        item.nameLabel = Label(row, "Name");
        item.scoreLabel = Label(row, "Score");

        item.Set(friendUser, c.place);
        // Lets the destructions requested by Set() happen; the handles in item.crowns then give
        // null for the removed crowns.
        RunFrames(1);
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* crown = item.crowns[static_cast<std::size_t>(i)].Get();
            EXPECT_EQ(crown != nullptr, i == c.crownLeft) << i;
            if (crown) {
                EXPECT_TRUE(crown->activeSelf());
            }
        }
        if (c.label) {
            EXPECT_EQ(item.placeLabel->text(), c.label);
        } else {
            EXPECT_FALSE(item.placeLabel);
        }
        EXPECT_EQ(item.nameLabel->text(), "Dana");
        EXPECT_EQ(item.scoreLabel->text(), "1500");
    }
}

// The keys of "score" are level numbers written as strings. Reading is all or nothing: a missing
// or wrongly typed field, a level key that is no number, or a score such as 9999999999, past the
// 2147483647 of a 32-bit int, gives no friend and exactly one error.
TEST_F(LeaderboardTest, FriendIsReadFromJsonOrNotAtAll) {
    const std::optional<FriendUser> read =
        FriendUser::DeserializeJSON(R"({"userID":"f1","fbID":"fb9","name":"Eli","score":{"1":300,"12":40}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->userID, "f1");
    EXPECT_EQ(read->facebookID, "fb9");
    EXPECT_EQ(read->name, "Eli");
    EXPECT_EQ(read->GetScore(1), 300);
    EXPECT_EQ(read->GetScore(12), 40);
    EXPECT_TRUE(log.Lines().empty());

    for (const char* text :
         {"", "[1]", R"({"fbID":"x","name":"n","score":{}})", R"({"userID":"f","fbID":"x","name":"n","score":[]})",
          R"({"userID":"f","fbID":"x","name":"n","score":{"one":3}})",
          R"({"userID":"f","fbID":"x","name":"n","score":{"1":"3"}})",
          R"({"userID":"f","fbID":"x","name":"n","score":{"1":9999999999}})",
          R"({"userID":7,"fbID":"x","name":"n","score":{}})"}) {
        SCOPED_TRACE(text);
        // Cleared for each text, so the count of one error belongs to that text alone.
        log.Clear();
        EXPECT_FALSE(FriendUser::DeserializeJSON(text));
        EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    }
}

} // namespace
