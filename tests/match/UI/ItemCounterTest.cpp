/*
 * Checks when an item count from the profile reaches a label: once as the counter is enabled, and
 * again on each static RefreshAll, which reaches the counters that still exist. Setting a count
 * does not update the label by itself, so each test changes the count first and then refreshes.
 */
#include "match/UI/ItemCounter.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Text.h"

#include "match/UI/WidgetFixture.h"

#include <gtest/gtest.h>

namespace {

using ItemCounterTest = WidgetTest;

TEST_F(ItemCounterTest, ShowsTheCountWhenEnabledAndOnEveryRefresh) {
    User().Item(ItemID::coin, 40);
    engine::GameObject& object = engine::GameObject::Create("Coins");
    engine::Text& own = object.AddComponent<engine::Text>();
    ItemCounter& coins = object.AddComponent<ItemCounter>(); // takes the Text beside it
    engine::Text& lifeLabel = Label("LifeLabel");
    engine::GameObject& lifeObject = engine::GameObject::Create("Lives");
    lifeObject.SetActive(false);
    ItemCounter& lives = lifeObject.AddComponent<ItemCounter>();
    lives.label = &lifeLabel;
    lives.itemID = ItemID::life;
    User().Item(ItemID::life, 4);
    // The count of 4 is already stored, so enabling is what puts it on the label.
    lifeObject.SetActive(true);
    EXPECT_EQ(own.text(), "40");
    EXPECT_EQ(coins.label.Get(), &own);
    EXPECT_EQ(lifeLabel.text(), "4");

    User().Item(ItemID::coin, 1250);
    User().Item(ItemID::life, 0);
    EXPECT_EQ(own.text(), "40"); // a count change alone shows nothing
    ItemCounter::RefreshAll();
    EXPECT_EQ(own.text(), "1250");
    EXPECT_EQ(lifeLabel.text(), "0");

    // The label still reads 1250, so the 0 below is really written when the profile is missing.
    CurrentUser::SetMain(nullptr);
    ItemCounter::RefreshAll();
    EXPECT_EQ(own.text(), "0");
}

TEST_F(ItemCounterTest, DestroyedCounterIsNoLongerRefreshed) {
    // The label sits on its own object and so outlives the counter, which lets the test see a late
    // write.
    engine::Text& shared = Label("Shared");
    engine::GameObject& object = engine::GameObject::Create("Coins");
    object.SetActive(false);
    ItemCounter& counter = object.AddComponent<ItemCounter>();
    counter.label = &shared;
    object.SetActive(true);
    User().Item(ItemID::coin, 7);
    ItemCounter::RefreshAll();
    ASSERT_EQ(shared.text(), "7");

    engine::Destroy(object);
    // Destruction is carried out by the frame, not by the Destroy call itself.
    RunFrames(1);
    User().Item(ItemID::coin, 8);
    ItemCounter::RefreshAll();
    EXPECT_EQ(shared.text(), "7");
}

} // namespace
