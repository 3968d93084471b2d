/*
 * Exercises a component that compares two values and locks buttons or hides objects by the
 * outcome. The first test goes through the whole chain: a coin count changes,
 * ItemCounter::RefreshAll notifies the mask, and the mask updates its buttons. The second calls
 * the comparison and value lookup directly, then refreshes a mask by hand to see its target hidden
 * and shown.
 */
#include "match/UI/ItemMask.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"

#include "match/UI/ItemCounter.h"
#include "match/UI/WidgetFixture.h"

#include <gtest/gtest.h>

namespace {

using ItemMaskTest = WidgetTest;

TEST_F(ItemMaskTest, CoinsFromAHundredOnUnlockTheButtons) {
    engine::GameObject& object = engine::GameObject::Create("Mask");
    object.SetActive(false);
    // This button is reached through allChild because it lies under the mask; the listed one lies
    // outside and is reached only through targets.
    engine::Button& child = engine::GameObject::Create("Child", object.transform()).AddComponent<engine::Button>();
    engine::GameObject& plain = engine::GameObject::Create("Plain", object.transform()); // no button: left alone
    engine::Button& listed = engine::GameObject::Create("Listed").AddComponent<engine::Button>();
    ItemMask& mask = object.AddComponent<ItemMask>();
    mask.A = {ComparisonSource::Item, 0, "", ItemID::coin};
    mask.mustBe = ComparisonOperator::EqualGreater;
    mask.B = {ComparisonSource::Number, 100, "", ItemID::coin};
    mask.action = ComparisonAction::LockButton;
    mask.allChild = true;
    mask.targets = {&listed.gameObject()};
    // One coin short of the limit, so both buttons must start locked.
    User().Item(ItemID::coin, 99);
    object.SetActive(true);
    RunFrames(1); // Start: refresh and listen
    EXPECT_FALSE(child.interactable());
    EXPECT_FALSE(listed.interactable());
    EXPECT_TRUE(plain.activeSelf());

    // 100 is the limit itself and must open, as the operator includes equality; the final 0 shows
    // that open buttons are locked again.
    const struct {
        int coins;
        bool open;
    } steps[] = {{100, true}, {5000, true}, {0, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.coins);
        User().Item(ItemID::coin, s.coins);
        ItemCounter::RefreshAll();
        EXPECT_EQ(child.interactable(), s.open);
        EXPECT_EQ(listed.interactable(), s.open);
    }
}

TEST_F(ItemMaskTest, ComparisonsValuesAndDeactivation) {
    // Each operator gets one pair that holds and one that fails; pairs of equal numbers separate
    // the strict operators from those that include equality.
    const struct {
        int a;
        ComparisonOperator op;
        int b;
        bool holds;
    } cases[] = {
        {1, ComparisonOperator::Less, 2, true},         {2, ComparisonOperator::Less, 2, false},
        {3, ComparisonOperator::Greater, 2, true},      {2, ComparisonOperator::Greater, 2, false},
        {2, ComparisonOperator::Equal, 2, true},        {1, ComparisonOperator::Equal, 2, false},
        {2, ComparisonOperator::EqualLess, 2, true},    {3, ComparisonOperator::EqualLess, 2, false},
        {2, ComparisonOperator::EqualGreater, 2, true}, {1, ComparisonOperator::EqualGreater, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemMask::Compare(c.a, c.op, c.b), c.holds) << c.a << " op " << static_cast<int>(c.op) << " " << c.b;

    // The number 5 is there to catch a mix-up: a reference that cannot be resolved yields 0, not
    // the operand's number.
    EXPECT_EQ(ItemMask::GetValue({ComparisonSource::Reference, 5, "NoSuchReference", ItemID::coin}), 0);
    EXPECT_EQ(ItemMask::GetValue({ComparisonSource::Reference, 5, "ExtraLifes", ItemID::coin}), 0);
    CurrentUser::SetMain(nullptr);
    // The same holds for an item without a profile.
    EXPECT_EQ(ItemMask::GetValue({ComparisonSource::Item, 5, "", ItemID::coin}), 0);

    // Deactivate: a listed target is shown exactly while the comparison holds.
    engine::GameObject& target = engine::GameObject::Create("Target");
    engine::GameObject& object = engine::GameObject::Create("Mask");
    // The object is active at once and no frame is run, so the updates below come from the
    // explicit Refresh calls.
    ItemMask& mask = object.AddComponent<ItemMask>();
    // An unknown reference counts as 0, so the comparison is first 0 > 0, which hides the target,
    // and later 0 == 0, which shows it.
    mask.A = {ComparisonSource::Reference, 0, "NoSuchReference", ItemID::coin};
    mask.mustBe = ComparisonOperator::Greater;
    mask.B = {ComparisonSource::Number, 0, "", ItemID::coin};
    mask.targets = {&target};
    mask.Refresh();
    EXPECT_FALSE(target.activeSelf());
    mask.mustBe = ComparisonOperator::Equal;
    mask.Refresh();
    EXPECT_TRUE(target.activeSelf());
}

} // namespace
