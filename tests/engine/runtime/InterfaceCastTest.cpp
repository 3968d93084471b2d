#include "engine/runtime/InterfaceCast.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

struct Root {
    virtual ~Root() = default;
    int root = 0;
};

struct Marker {
    virtual ~Marker() = default;
    virtual int Mark() const = 0;
};

struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};

// The marker at different places in the object, once behind a virtual base, and not at all.
struct MarkerFirst : Marker, Root {
    int Mark() const override { return 1; }
};
struct MarkerAfterPadding : Root, Padding, Marker {
    int Mark() const override { return 2; }
};
struct VirtualRoot : virtual Root {};
struct MarkerBehindVirtual : VirtualRoot, Padding, Marker {
    int Mark() const override { return 3; }
};
struct Unmarked : Root, Padding {};
struct UnmarkedChild : Unmarked {};
struct MarkedChild : UnmarkedChild, Marker {
    int Mark() const override { return 4; }
};

TEST(InterfaceCastTest, GivesWhatDynamicCastGivesForEveryTypeInAnyOrder) {
    MarkerFirst first;
    MarkerAfterPadding padded;
    MarkerBehindVirtual behindVirtual;
    Unmarked unmarked;
    UnmarkedChild unmarkedChild;
    MarkedChild markedChild;
    const std::vector<Root*> objects = {&first,         &padded,      &behindVirtual, &unmarked,
                                        &unmarkedChild, &markedChild, &padded,        &unmarked};
    // Twice over, and interleaved, so that answers read back from the table (the last type's
    // and older ones) are checked as well as the first ones.
    for (int round = 0; round < 2; ++round)
        for (Root* object : objects) {
            Marker* expected = dynamic_cast<Marker*>(object);
            EXPECT_EQ(InterfaceCast<Marker>(object), expected) << "round " << round;
            const Root* constant = object;
            EXPECT_EQ(InterfaceCast<const Marker>(constant), expected) << "round " << round;
        }
    EXPECT_EQ(InterfaceCast<Marker>(static_cast<Root*>(&behindVirtual))->Mark(), 3);
    EXPECT_EQ(InterfaceCast<Marker>(static_cast<Root*>(&markedChild))->Mark(), 4);
}

TEST(InterfaceCastTest, AnswersForTheObjectAskedAboutNotAnEarlierOneOfItsType) {
    MarkerAfterPadding a;
    MarkerAfterPadding b;
    ASSERT_EQ(InterfaceCast<Marker>(static_cast<Root*>(&a)), static_cast<Marker*>(&a));
    EXPECT_EQ(InterfaceCast<Marker>(static_cast<Root*>(&b)), static_cast<Marker*>(&b));
    // Reached through another base, the same type has another offset.
    EXPECT_EQ(InterfaceCast<Marker>(static_cast<Padding*>(&a)), static_cast<Marker*>(&a));
    EXPECT_EQ(InterfaceCast<Root>(static_cast<Marker*>(&b)), static_cast<Root*>(&b));
}

TEST(InterfaceCastTest, NullStaysNull) {
    Root* none = nullptr;
    EXPECT_EQ(InterfaceCast<Marker>(none), nullptr);
    MarkerFirst first;
    ASSERT_NE(InterfaceCast<Marker>(static_cast<Root*>(&first)), nullptr);
    EXPECT_EQ(InterfaceCast<Marker>(none), nullptr);
}

} // namespace
