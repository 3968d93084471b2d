/*
 * Checks the two-way table between layer numbers 0 to 31 and their names. The table is static and
 * these tests use no fixture, so names set in one would carry over; the second test therefore ends
 * by resetting them.
 */
#include "engine/runtime/Layers.h"

#include <gtest/gtest.h>

using engine::Layers;

namespace {

TEST(LayersTest, BuiltInNamesAndLookups) {
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}, {"ui", -1},
        {"", -1},       {"Nope", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Layers::NameToLayer(c.name), c.layer);
        // Rows with -1 have no layer to look back from. The empty name must give -1 too, although
        // unnamed layers such as 3 read as empty.
        if (c.layer >= 0) {
            EXPECT_EQ(Layers::LayerToName(c.layer), c.name);
        }
    }
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
}

TEST(LayersTest, NamesCanBeSetButNotShared) {
    EXPECT_TRUE(Layers::SetLayerName(8, "Board"));
    EXPECT_EQ(Layers::NameToLayer("Board"), 8);
    EXPECT_FALSE(Layers::SetLayerName(9, "Board")) << "two layers with one name";
    EXPECT_FALSE(Layers::SetLayerName(32, "Far"));
    EXPECT_FALSE(Layers::SetLayerName(-1, "Far"));
    EXPECT_TRUE(Layers::SetLayerName(8, "Board")) << "renaming to its own name";
    // An empty name clears the layer and frees its old name.
    EXPECT_TRUE(Layers::SetLayerName(8, ""));
    EXPECT_EQ(Layers::NameToLayer("Board"), -1);
    Layers::SetLayerName(31, "Top");
    Layers::ResetNames();
    EXPECT_EQ(Layers::LayerToName(31), "");
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
}

} // namespace
