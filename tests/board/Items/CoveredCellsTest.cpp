// The cells of multi-cell pieces: a big block and a big modifier set up, list and leave them alike.

#include "board/Items/CoveredCells.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

#include "board/BoardFixture.h"
#include "board/Items/IBigBlock.h"
#include "board/Items/IBigModifier.h"
#include "board/TestPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The overrides are there to make the class concrete; what the tests exercise is inherited from
// IBigBlock.
class TestBigBlock : public IBigBlock {
    ENGINE_OBJECT(TestBigBlock, IBigBlock)

public:
    bool CanItContainChip() const override { return false; }
    void Serialize(pugi::xml_node&) const override {}
    void Deserialize(const pugi::xml_node&, SlotContent&) override {}
};

class TestBigModifier : public IBigModifier {
    ENGINE_OBJECT(TestBigModifier, IBigModifier)

public:
    void Serialize(pugi::xml_node&) const override {}
    void Deserialize(const pugi::xml_node&, SlotContent&) override {}
};

// Whether `cell` holds `piece`, as its block or among its modifiers.
bool Holds(const Slot& cell, const ISlotContent& piece) {
    // A block sits in the cell's single block place and a modifier in its list, so checking both
    // lets one helper serve both piece types.
    if (cell.block() == &piece)
        return true;
    return std::any_of(cell.modifiers.begin(), cell.modifiers.end(),
                       [&piece](const engine::Ref<ISlotModifier>& m) { return m.Get() == &piece; });
}

} // namespace

ENGINE_REGISTER(TestBigBlock) {}
ENGINE_REGISTER(TestBigModifier) {}

template <class Piece>
class CoveredCellsTest : public BoardTest {
protected:
    // Rows are given from the top down, so "#." is y = 1 and the hole is at (1, 1).
    void SetUp() override {
        BoardTest::SetUp();
        // A 2 by 2 square whose upper-right cell is missing.
        MakeCells({"#.", "##"});
        Slot::InitializeAll();
    }
};

using BigPieces = ::testing::Types<TestBigBlock, TestBigModifier>;
// Each TYPED_TEST below runs once per type in the list, so it may use only what both pieces offer.
TYPED_TEST_SUITE(CoveredCellsTest, BigPieces);

TYPED_TEST(CoveredCellsTest, SpreadsOverTheCellsOfItsSquareAndLeavesThem) {
    TypeParam& piece = engine::GameObject::Create("Big").template AddComponent<TypeParam>();
    // The fixture base depends on TypeParam, so its members have to be reached through `this->`.
    piece.BigSetup(this->At({0, 0}));
    // Four cells of the square less the hole make three. This is an ASSERT because `front()` below
    // needs a list that is not empty.
    ASSERT_EQ(piece.slots.size(), 3u) << "the missing cell is skipped";
    EXPECT_EQ(piece.slot.Get(), &this->At({0, 0}));
    EXPECT_EQ(piece.slots.front().Get(), &this->At({0, 0})) << "anchor first";
    for (const Tavrik::GameCore::int2 at : {Tavrik::GameCore::int2{0, 0}, {1, 0}, {0, 1}})
        EXPECT_TRUE(Holds(this->At(at), piece)) << at.ToString();
    EXPECT_EQ(piece.GetSlots().size(), 3u);

    // Both sides of the link must go: the piece's own list and anchor, and what each cell says it
    // holds.
    piece.DetachFromSlots();
    EXPECT_TRUE(piece.slots.empty());
    EXPECT_EQ(piece.slot.Get(), nullptr);
    for (const Tavrik::GameCore::int2 at : {Tavrik::GameCore::int2{0, 0}, {1, 0}, {0, 1}})
        EXPECT_FALSE(Holds(this->At(at), piece)) << at.ToString();
}

using CoveredCellsBlockTest = CoveredCellsTest<TestBigBlock>;

TEST_F(CoveredCellsBlockTest, ListsOnlyLiveCellsAndLeavesABlockThatTookItsPlace) {
    TestBigBlock& big = engine::GameObject::Create("Big").AddComponent<TestBigBlock>();
    big.BigSetup(At({0, 0}));
    ASSERT_EQ(big.slots.size(), 3u);
    // Another block takes (1, 0); the cell (0, 1) goes.
    At({1, 0}).DetachContent(&big);
    TestBlock& other = Put<TestBlock>(At({1, 0}), "Other");
    // The cell is destroyed within this call, so the big block's list has a dead handle in it when
    // GetSlots runs.
    engine::DestroyImmediate(At({0, 1}).gameObject());
    // Three cells less the destroyed one leave two. (1, 0) stays listed although another block
    // stands there now: the list tells where the piece was spread, not who holds the cell.
    EXPECT_EQ(big.GetSlots(), (std::vector<Slot*>{&At({0, 0}), &At({1, 0})}));

    // Leaving may clear a cell only while that cell still holds this block; clearing by the list
    // alone would wipe `other` out of (1, 0).
    big.DetachFromSlots();
    EXPECT_EQ(At({0, 0}).block(), nullptr);
    EXPECT_EQ(At({1, 0}).block(), &other);
    EXPECT_TRUE(big.slots.empty());
}
