/*
 * Checks that Pair treats its two values as unordered, both in comparison and as a hash map key.
 */
#include "core/Assistants/GameCore/Pair.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

using Tavrik::GameCore::Pair;

TEST(PairTest, OrderDoesNotMatterForEqualityOrHash) {
    const Pair<> ab("LineBomb", "ColorBomb");
    const Pair<> ba("ColorBomb", "LineBomb");
    EXPECT_EQ(ab, ba);
    // Equal keys must hash alike, or the map below would miss the entry stored under ab when asked
    // for ba.
    EXPECT_EQ(std::hash<Pair<>>{}(ab), std::hash<Pair<>>{}(ba));
    EXPECT_NE(ab, Pair<>("LineBomb", "LineBomb"));
    EXPECT_NE(Pair<>("a", "a"), Pair<>("a", "b"));

    std::unordered_map<Pair<>, std::string> mixes;
    mixes[ab] = "BombMix";
    EXPECT_EQ(mixes.count(ba), 1u);
    mixes[ba] = "Replaced";
    EXPECT_EQ(mixes.size(), 1u);
}

TEST(PairTest, WorksForOtherValueTypes) {
    EXPECT_EQ(Pair<int>(1, 2), Pair<int>(2, 1));
    EXPECT_NE(Pair<int>(1, 2), Pair<int>(1, 3));
    EXPECT_EQ(std::hash<Pair<int>>{}(Pair<int>(3, 9)), std::hash<Pair<int>>{}(Pair<int>(9, 3)));
}
