/*
 * Tests the named integer values of Reference and the Comparer that sets two values against each
 * other. A test installs a profile with chosen lives and slots, and Reference::Get works out its
 * answer from that profile and, for some names, from TrueTime. A Comparer value is a fixed number,
 * an item count or such a reference, and GetResult applies the chosen operator to the two.
 */
#include "profile/References/Reference.h"

#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/LifeSystemTask.h"
#include "profile/ProfileFixture.h"
#include "profile/References/Comparer.h"
#include "profile/Timing/TrueTime.h"

#include <string>
#include <vector>

namespace {

class ReferenceTest : public ProfileTest {
protected:
    // Makes the new profile the main one. The local pointer ends with this function, so the
    // returned reference relies on the main profile and should not be used after that is replaced.
    static CurrentUser& Loaded(int life, int slot) {
        auto user = CurrentUser::Create();
        user->Item(ItemID::life, life);
        user->Item(ItemID::lifeslot, slot);
        CurrentUser::SetMain(user);
        return *user;
    }
    // Leaves the source at its default, under which GetValue returns the plain number.
    static Comparer::Value Number(int n) {
        Comparer::Value v;
        v.value = n;
        return v;
    }
};

TEST_F(ReferenceTest, NamesAreSortedAndUnknownNamesReadZeroWithoutBeingAdded) {
    const std::vector<std::string> names{"ExtraLifes", "HasLife", "TimeIsKnown", "UnlimitedLifesSpan"};
    EXPECT_EQ(Reference::Keys(), names);
    // Looking up an unknown name must not insert it, so the key list is compared again right
    // after.
    EXPECT_EQ(Reference::Get("Coins"), 0);
    EXPECT_EQ(Reference::Keys(), names);
    // No profile loaded: every reference is 0.
    for (const std::string& name : names)
        EXPECT_EQ(Reference::Get(name), 0) << name;
}

TEST_F(ReferenceTest, ValuesComeFromTheProfileLoadedAtTheTimeOfTheCall) {
    Loaded(7, 5);
    // Lives beyond the slots count as extra: 7 - 5 = 2.
    EXPECT_EQ(Reference::Get("ExtraLifes"), 2);
    EXPECT_EQ(Reference::Get("HasLife"), 1);
    EXPECT_EQ(Reference::Get("TimeIsKnown"), 0);
    EXPECT_EQ(Reference::Get("UnlimitedLifesSpan"), 0);

    Loaded(0, 5); // as "Clear Data" replaces the profile
    // With fewer lives than slots the result stops at 0 and does not become 0 - 5 = -5.
    EXPECT_EQ(Reference::Get("ExtraLifes"), 0);
    EXPECT_EQ(Reference::Get("HasLife"), 0);
}

TEST_F(ReferenceTest, UnlimitedLivesSpanRoundsTheHoursUp) {
    CurrentUser& user = Loaded(0, 5);
    // TrueTime::Now() throws while the time is unknown, so it is set before the end of the
    // unlimited lives is worked out.
    TrueTime::SetTime(engine::DateTime(kWallStart));
    EXPECT_EQ(Reference::Get("TimeIsKnown"), 1);
    // 1 h 10 min rounds up to 2 hours. HasLife is 1 although the profile has 0 lives, because the
    // unlimited period is still running.
    user.lifeSystem->unlimitedLivesEnd = TrueTime::Now() + engine::TimeSpan(1, 10, 0);
    EXPECT_EQ(Reference::Get("UnlimitedLifesSpan"), 2);
    EXPECT_EQ(Reference::Get("HasLife"), 1);
    // Rounding goes up and not away from zero, so an end that lies 1.5 hours back gives -1, not
    // -2.
    user.lifeSystem->unlimitedLivesEnd = TrueTime::Now() - engine::TimeSpan(1, 30, 0);
    EXPECT_EQ(Reference::Get("UnlimitedLifesSpan"), -1);
}

TEST_F(ReferenceTest, ComparerComparesItsTwoValues) {
    EXPECT_FALSE(Comparer().GetResult()); // 1 < 1
    using Op = Comparer::Operator;
    // Equal operands show which operators include equality. The last row uses an operator outside
    // the enumeration, which gives false even though 1 is less than 2.
    const struct {
        Op op;
        int a, b;
        bool result;
    } cases[] = {{Op::Less, 1, 2, true},          {Op::Less, 2, 2, false},          {Op::Greater, 3, 2, true},
                 {Op::Greater, 2, 2, false},      {Op::Equal, 2, 2, true},          {Op::Equal, 1, 2, false},
                 {Op::EqualLess, 2, 2, true},     {Op::EqualLess, 3, 2, false},     {Op::EqualGreater, 2, 2, true},
                 {Op::EqualGreater, 1, 2, false}, {static_cast<Op>(9), 1, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.op)) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
        Comparer comparer;
        comparer.comparionOperator = c.op;
        comparer.valueA = Number(c.a);
        comparer.valueB = Number(c.b);
        EXPECT_EQ(comparer.GetResult(), c.result);
    }
}

TEST_F(ReferenceTest, ComparerValuesReadItemsAndReferences) {
    CurrentUser& user = Loaded(8, 5);
    Comparer::Value item;
    // Reading an item that the profile lacks changes the profile, so a comparison of this kind has
    // a side effect on the inventory.
    item.source = Comparer::Value::Source::Item;
    item.compareItemID = ItemID::glove;
    EXPECT_EQ(item.GetValue(), 1); // added with its starting count
    EXPECT_TRUE(user.inventory.Contains(ItemID::glove));

    Comparer::Value reference;
    reference.source = Comparer::Value::Source::Reference;
    reference.reference = "ExtraLifes";
    // 8 lives less 5 slots makes 3.
    EXPECT_EQ(reference.GetValue(), 3);

    Comparer::Value other;
    // A source outside the enumeration reads as 0.
    other.source = static_cast<Comparer::Value::Source>(5);
    EXPECT_EQ(other.GetValue(), 0);
}

} // namespace
