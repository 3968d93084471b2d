/*
 * Checks how layer names become bit masks, with layer n as bit n, and how a mask answers for
 * single layers. Names are looked up in the Layers table, where the first test names layer 31
 * before asking for its mask.
 */
#include "engine/runtime/LayerMask.h"

#include "engine/runtime/Layers.h"

#include "tests/engine/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class LayerMaskTest : public EngineTest {};

} // namespace

TEST_F(LayerMaskTest, MasksComeFromLayerNames) {
    ASSERT_TRUE(Layers::SetLayerName(31, "WalkTargetCollider"));
    // Default is layer 0 and UI layer 5, so the mask is 1 + 32 = 33.
    EXPECT_EQ(LayerMask::GetMask("Default", "UI"), 1 | (1 << 5));
    EXPECT_EQ(LayerMask::GetMask("WalkTargetCollider"), static_cast<int>(1u << 31)); // the sign bit
    EXPECT_EQ(LayerMask::GetMask({"Water", "No Such Layer", ""}), 1 << 4);           // unknown names add nothing
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Ignore Raycast", "Water"}), (1 << 2) | (1 << 4));

    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("ignore raycast"), -1); // exact names only
    EXPECT_EQ(LayerMask::LayerToName(31), "WalkTargetCollider");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
}

TEST_F(LayerMaskTest, DefaultRaycastLayersLeaveOutOnlyIgnoreRaycast) {
    // All bits but bit 2 are set: ~4 is -5.
    EXPECT_EQ(LayerMask::DefaultRaycastLayers, -5); // the original engine's constant
    const LayerMask mask = LayerMask::DefaultRaycastLayers;
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(mask.Contains(layer), layer != Layers::IgnoreRaycast) << "layer " << layer;
    // Layers outside 0 to 31 have no bit and are reported as not contained.
    EXPECT_FALSE(mask.Contains(-1));
    EXPECT_FALSE(mask.Contains(32));
    // The number is taken as mask bits, not as a layer: 6 means layers 1 and 2.
    EXPECT_EQ(static_cast<int>(LayerMask(6)), 6);
}
