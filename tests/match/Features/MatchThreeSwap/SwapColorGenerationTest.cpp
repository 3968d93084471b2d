/*
 * Checks which colours MatchThreeSwapRule allows in a cell, given the colours around it. Each test
 * builds a Nears set by hand and passes it with a palette to ColorGeneration. The preset types
 * return the list of colours still allowed, the two pass types return a single pick, and an
 * unlisted type returns no value at all.
 */
#include "engine/EngineFixture.h"

#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"

#include <gtest/gtest.h>

namespace {

using Side = Tavrik::GameCore::Side;
using Type = LevelRule::GenerationType;

class SwapColorGeneration : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rule = &engine::GameObject::Create("Rule").AddComponent<MatchThreeSwapRule>();
    }
    MatchThreeSwapRule* rule = nullptr;
    const std::vector<ItemColor> all{ItemColor::Red, ItemColor::Green, ItemColor::Blue};
};

TEST_F(SwapColorGeneration, PresetsDropTheColoursOfStraightNeighbours) {
    LevelRule::Nears nears;
    nears.Set(Side::Right, ItemColor::Red);
    nears.Set(Side::TopRight, ItemColor::Green); // slanted: ignored
    for (const Type type : {Type::AllUnkonwn, Type::EvenFinal}) {
        const auto kept = rule->ColorGeneration(all, nears, type);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(*kept, (std::vector<ItemColor>{ItemColor::Green, ItemColor::Blue}));
    }
    // A universal neighbour matches every colour, so nothing is left.
    nears.Set(Side::Left, ItemColor::Universal);
    // The list is empty yet present, unlike the missing value that an unlisted type gives.
    EXPECT_TRUE(rule->ColorGeneration(all, nears, Type::AllUnkonwn)->empty());
}

TEST_F(SwapColorGeneration, PassesNeverCompleteALineThroughTheCell) {
    LevelRule::Nears nears;
    nears.Set(Side::Left, ItemColor::Red);
    nears.Set(Side::Right, ItemColor::Red);
    nears.Set(Side::Top, ItemColor::Green);
    // Left and right are both Red, so a Red here would make a row of three. Green or Blue may come
    // back, so the call is repeated and only Red is ruled out.
    for (int i = 0; i < 50; ++i)
        for (const Type type : {Type::OddSlots, Type::EvenSlots}) {
            const auto one = rule->ColorGeneration(all, nears, type);
            ASSERT_TRUE(one.has_value());
            ASSERT_EQ(one->size(), 1u);
            EXPECT_NE(one->front(), ItemColor::Red);
        }
    // When every colour would complete a line, one colour is still given.
    const std::vector<ItemColor> onlyRed{ItemColor::Red};
    EXPECT_EQ(*rule->ColorGeneration(onlyRed, nears, Type::OddSlots), onlyRed);
}

TEST_F(SwapColorGeneration, OtherTypesHaveNoAnswer) {
    EXPECT_FALSE(rule->ColorGeneration(all, {}, static_cast<Type>(7)).has_value());
}

} // namespace
