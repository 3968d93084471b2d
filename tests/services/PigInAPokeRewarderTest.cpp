/*
 * Tests a weighted prize draw, either with a draw value fixed by the test or with values taken
 * from a seeded generator. The fixture puts three prizes on an object that is activated only when
 * it is complete. The tests then compare the user's items, the played sounds, the stored profile
 * and the current page. The prize page is added only by tests that need it, because a grant has to
 * be saved with or without one.
 */
#include "services/PigInAPokeRewarder.h"

#include "engine/base/Random.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "core/UI/CPanel.h"
#include "core/UI/UIAssistant.h"
#include "services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Reward = PigInAPokeRewarder::Reward;

// The draw with the game's prize list, its page "PigInAPoke" (when `page`) and texts.
class PigInAPokeRewarderTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Phrase("id/coin", "Coins");
        Phrase("id/life", "Life");
        Phrase("id/extramoves", "Extra moves");
        engine::GameObject& go = engine::GameObject::Create("Prize");
        // The object stays inactive until prizes, icon and description are assigned, so whatever
        // the component does on activation finds them in place.
        go.SetActive(false);
        rewarder = &go.AddComponent<PigInAPokeRewarder>();
        // The running sums of the weights are 1, 2 and 4: a draw of 0.5 is coins, 2.0 is still
        // life and 2.5 is extra moves, which own half of the range.
        rewarder->rewards = {{ItemID::coin, 5, 1.0f, "icon_coin"},
                             {ItemID::life, 1, 1.0f, "icon_life"},
                             {ItemID::extramoves, 2, 2.0f, "icon_moves"}};
        engine::GameObject& iconObject = engine::GameObject::Create("Icon");
        iconObject.AddComponent<engine::RectTransform>();
        rewarder->icon = &iconObject.AddComponent<engine::Image>();
        engine::GameObject& textObject = engine::GameObject::Create("Description");
        textObject.AddComponent<engine::RectTransform>();
        rewarder->description = &textObject.AddComponent<engine::Text>();
        go.SetActive(true);
    }

    // The page list is filled while the root is inactive, and one frame runs at the end so the UI
    // has started before a draw asks for the page.
    void AddPage() {
        engine::GameObject& root = engine::GameObject::Create("UI");
        root.SetActive(false);
        UIAssistant& ui = root.AddComponent<UIAssistant>();
        engine::GameObject& panelObject = engine::GameObject::Create("PigInAPoke", root.transform());
        panelObject.SetActive(false);
        UIAssistant::Page page;
        page.name = "PigInAPoke";
        page.panels.emplace_back(&panelObject.AddComponent<CPanel>());
        ui.pages.push_back(page);
        root.SetActive(true);
        RunFrames(1);
    }

    // Pick depends on the weights here, so item, count and icon are fillers; the index it returns
    // is the index in `weights`.
    static std::vector<Reward> Weights(const std::vector<float>& weights) {
        std::vector<Reward> list;
        for (float w : weights)
            list.push_back({ItemID::coin, 1, w, ""});
        return list;
    }

    PigInAPokeRewarder* rewarder = nullptr;
};

TEST_F(PigInAPokeRewarderTest, DrawValueGrantsItsPrizeSavesAndShowsThePage) {
    AddPage();
    struct Case {
        float r;
        ItemID item;
        int count;
        std::string description;
        std::string icon;
    };
    // The value 2.0 lies exactly on the running sum after life (1 + 1), which shows that the upper
    // edge of a share belongs to that prize.
    const Case cases[] = {
        {0.5f, ItemID::coin, 5, "Coins (x5)", "icon_coin"},
        {2.0f, ItemID::life, 1, "Life (x1)", "icon_life"},
        {2.5f, ItemID::extramoves, 2, "Extra moves (x2)", "icon_moves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        // These records outlive a pass of the loop. Without clearing them, Played() would also
        // list the earlier draws, and a `<user` left by an earlier save would hide a missing one.
        engine::Audio::ClearRecords();
        AudioAssistant::mixBuffer.clear();
        engine::Prefs::DeleteKey("currentUser");
        const int before = user->Item(c.item);
        ASSERT_TRUE(rewarder->GetReward(c.r));
        EXPECT_EQ(user->Item(c.item), before + c.count);
        EXPECT_EQ(rewarder->description->text(), c.description);
        EXPECT_EQ(rewarder->icon->sprite(), c.icon);
        EXPECT_EQ(Played(), std::vector<std::string>{"RewardedAd"});
        EXPECT_EQ(UIAssistant::CurrentPageName(), "PigInAPoke");
        EXPECT_NE(StoredProfile().find("<user"), std::string::npos);
    }
}

TEST_F(PigInAPokeRewarderTest, TheGrantIsSavedWithoutAPageToShow) {
    // AddPage is not called, so there is no prize page; the draw must still return true and save.
    ASSERT_TRUE(rewarder->GetReward(0.0f));
    EXPECT_NE(StoredProfile().find("<user"), std::string::npos);
}

TEST_F(PigInAPokeRewarderTest, OnlyWeightsAboveZeroTakePart) {
    struct Case {
        const char* name;
        std::vector<float> weights;
        float r;
        int picked;
    };
    // The result is an index into the full list, counting the entries that cannot win: {0, 1} at 0
    // gives 1, not 0. With no weight above zero the result is -1.
    const Case cases[] = {
        {"r at the sum, rounding left over", {0.1f, 0.2f, 0.3f}, 0.1f + 0.2f + 0.3f, 2},
        {"r past the sum: the last that takes part", {1.0f, 2.0f, 0.0f}, 3.5f, 1},
        {"first of equal weights at 0", {1.0f, 1.0f}, 0.0f, 0},
        {"leading zero weight at 0", {0.0f, 1.0f}, 0.0f, 1},
        {"negative weight never wins", {-1.0f, 2.0f, 0.0f}, 0.0f, 1},
        {"trailing zero weight never wins", {1.0f, 0.0f}, 1.0f, 0},
        {"all zero or negative", {0.0f, -2.0f}, 0.0f, -1},
        {"empty", {}, 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PigInAPokeRewarder::Pick(Weights(c.weights), c.r), c.picked);
    }
}

TEST_F(PigInAPokeRewarderTest, NothingToWinDoesNothing) {
    AddPage();
    const int coins = Balance();
    for (const std::vector<float>& weights : {std::vector<float>{}, std::vector<float>{0.0f, -1.0f}}) {
        rewarder->rewards = Weights(weights);
        // The overload without a value makes its own draw and must cope with a weight sum that is
        // zero or negative. The checks after the loop cover both calls.
        rewarder->GetReward();
        EXPECT_FALSE(rewarder->GetReward(0.0f));
    }
    EXPECT_EQ(Balance(), coins);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(StoredProfile(), "<none>");
    EXPECT_NE(UIAssistant::CurrentPageName(), "PigInAPoke");
}

TEST_F(PigInAPokeRewarderTest, SeededDrawsFollowTheWeights) {
    // The fixed seed makes the run repeatable. The third prize has weight 2 of 4, so 0.5 is
    // expected; over 10000 draws the standard deviation is about 0.005, and 0.02 allows four of
    // them.
    engine::Random::InitState(20240301);
    int third = 0;
    constexpr int kDraws = 10000;
    const float sum = PigInAPokeRewarder::WeightSum(rewarder->rewards);
    for (int i = 0; i < kDraws; ++i)
        third += PigInAPokeRewarder::Pick(rewarder->rewards, engine::Random::Range(0.0f, sum)) == 2;
    EXPECT_NEAR(third / static_cast<double>(kDraws), 0.5, 0.02);

    // A single prize wins whatever value is drawn, so 20 draws must add exactly 20 lives. This
    // checks the granting overload, while the loop above checks only Pick.
    rewarder->rewards = {{ItemID::life, 1, 3.0f, "icon_life"}};
    const int lives = user->Item(ItemID::life);
    for (int i = 0; i < 20; ++i)
        rewarder->GetReward();
    EXPECT_EQ(user->Item(ItemID::life), lives + 20);
}

TEST_F(PigInAPokeRewarderTest, RequiredKeysNameEachItemOnce) {
    // The second coin entry must not add a second key, and an item value of 77 is listed by its
    // number. Keys follow the order of first appearance.
    rewarder->rewards.push_back({ItemID::coin, 50, 1.0f, ""});
    rewarder->rewards.push_back({static_cast<ItemID>(77), 1, 1.0f, ""});
    EXPECT_EQ(rewarder->RequriedLocalizationKeys(),
              (std::vector<std::string>{"id/coin", "id/life", "id/extramoves", "id/77"}));
}

} // namespace
