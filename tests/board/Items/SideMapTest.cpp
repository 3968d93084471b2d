/*
 * Checks a small map from a side to a weak link to a cell, which iterates in insertion order and
 * has a fixed capacity. The first test follows one map through replacing, erasing and adding
 * again, and compares it with a second map built directly in the final order. The second test
 * fills a map to its limit and goes one past it.
 */
#include "board/Items/SideMap.h"

#include "engine/runtime/GameObject.h"

#include "board/BoardFixture.h"
#include "board/Items/Slot.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using Tavrik::GameCore::Side;

namespace {

std::vector<Side> Sides(const SideMap& map) {
    std::vector<Side> sides;
    for (const auto& [side, link] : map)
        sides.push_back(side);
    return sides;
}

} // namespace

class SideMapTest : public BoardTest {};

TEST_F(SideMapTest, KeepsTheOrderSidesCameInAcrossReplaceEraseAndReturn) {
    Slot& a = engine::GameObject::Create("A").AddComponent<Slot>();
    Slot& b = engine::GameObject::Create("B").AddComponent<Slot>();
    SideMap map;
    map.Set(Side::Top, engine::Ref<Slot>(a));
    // Null is a key like the others, and an empty link still counts as an entry: Contains finds it
    // below.
    map.Set(Side::Null, {});
    map.Set(Side::Left, engine::Ref<Slot>(b));
    map.Set(Side::Top, engine::Ref<Slot>(b)); // replaced in place
    EXPECT_EQ(Sides(map), (std::vector{Side::Top, Side::Null, Side::Left}));
    ASSERT_NE(map.Find(Side::Top), nullptr);
    EXPECT_EQ(map.Find(Side::Top)->Get(), &b);
    EXPECT_TRUE(map.Contains(Side::Null));
    EXPECT_FALSE(map.Contains(Side::Right));

    EXPECT_TRUE(map.Erase(Side::Top));
    // The second erase finds nothing and reports that with false, leaving the order alone.
    EXPECT_FALSE(map.Erase(Side::Top));
    EXPECT_EQ(Sides(map), (std::vector{Side::Null, Side::Left}));
    EXPECT_EQ(map.Find(Side::Left)->Get(), &b); // the later entries moved up with their values
    map.Set(Side::Top, engine::Ref<Slot>(a));   // a side that comes back goes to the end
    EXPECT_EQ(Sides(map), (std::vector{Side::Null, Side::Left, Side::Top}));

    SideMap same;
    same.Set(Side::Null, {});
    same.Set(Side::Left, engine::Ref<Slot>(b));
    same.Set(Side::Top, engine::Ref<Slot>(a));
    EXPECT_TRUE(map == same);
    // Keys and order still match here; only the link under Top differs, so equality has to compare
    // the values too.
    same.Set(Side::Top, engine::Ref<Slot>(b));
    EXPECT_FALSE(map == same);

    map.Clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.begin(), map.end());
}

TEST_F(SideMapTest, HoldsEverySideOnceAndRefusesATenth) {
    SideMap map;
    // The values -1 to 7 make nine sides, which is exactly the capacity; 8 is then the tenth key.
    for (int side = -1; side < 8; ++side)
        map.Set(static_cast<Side>(side), {});
    for (int side = -1; side < 8; ++side) // setting them again replaces
        map.Set(static_cast<Side>(side), {});
    EXPECT_EQ(map.size(), SideMap::kCapacity);
    EXPECT_THROW(map.Set(static_cast<Side>(8), {}), std::length_error);
    // The refused insertion must leave the map as it was.
    EXPECT_EQ(map.size(), SideMap::kCapacity);
}
