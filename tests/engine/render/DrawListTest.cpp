/*
 * Checks that DrawList, which reuses its items from frame to frame, never lets an old item's
 * contents show through. The list is static and shared, so the test clears it at the start and
 * again at the end. In between it fills an item, clears the list, adds another kind of item in the
 * same slot and compares that with a newly built one.
 */
#include "engine/render/DrawList.h"

#include "engine/render/HeadlessBackend.h"

#include <gtest/gtest.h>

using namespace engine;

// Items are filled in place over the last frame's: an item made over one of another kind and
// with every field set reads as a fresh one.
TEST(DrawListTest, AnItemFilledOverLastFramesReadsAsAFreshOne) {
    DrawList::Clear();
    DrawItem& text = DrawList::Add(DrawKind::UIText);
    text.objectName = "a label with a long name";
    text.text = "Level 12";
    text.sprite = "panel_with_a_long_sprite_name";
    text.runs.push_back({"Level", "", {1.0f, 2.0f}, 30.0f, true, true, Color::White(), {Color::White()}});
    text.points = {{1.0f, 2.0f}};
    text.uvs = {{0.0f, 1.0f}};
    text.uvs2 = {{0.0f, 1.0f}};
    text.pointColors = {Color::White()};
    text.pointSizes = {3.0f};
    text.pointRotations = {4.0f};
    text.triangles = {0, 0, 0};
    text.material.SetFloat("_Hue", 0.5f);
    text.material.SetTexture("_MainTex", "tile");
    text.placeholder = text.clipped = text.clipOutside = text.bold = text.wrap = true;
    text.fontSize = 12.0f;
    text.sortingOrder = 7;
    text.clipAlpha = 0.5f;
    text.fillAmount = 0.25f;
    DrawList::Add(DrawKind::Sprite).objectName = "second";
    ASSERT_EQ(DrawList::Items().size(), 2u);

    DrawList::Clear();
    EXPECT_EQ(DrawList::Count(), 0u);
    EXPECT_TRUE(DrawList::Items().empty()) << "a cleared list shows none of the kept items";
    DrawItem& image = DrawList::Add(DrawKind::UIImage);
    // Built outside the list, so its fields hold the plain defaults. Only the kind has to be set
    // to match.
    const DrawItem fresh = [] {
        DrawItem item;
        item.kind = DrawKind::UIImage;
        return item;
    }();
    // The descriptions cover just what the headless backend prints, so the fields are also checked
    // one by one below.
    EXPECT_EQ(HeadlessBackend::Describe(image), HeadlessBackend::Describe(fresh));
    EXPECT_TRUE(image.objectName.empty() && image.text.empty() && image.sprite.empty());
    EXPECT_TRUE(image.runs.empty() && image.points.empty() && image.uvs.empty() && image.uvs2.empty());
    EXPECT_TRUE(image.pointColors.empty() && image.pointSizes.empty() && image.pointRotations.empty() &&
                image.triangles.empty());
    EXPECT_TRUE(image.material == MaterialProperties());
    EXPECT_FALSE(image.placeholder || image.clipped || image.clipOutside || image.bold || image.wrap);
    EXPECT_EQ(image.fontSize, 0.0f);
    EXPECT_EQ(image.sortingOrder, 0);
    // These two default to 1, not 0, so a reset that merely zeroed the numbers would fail here.
    EXPECT_EQ(image.clipAlpha, 1.0f);
    EXPECT_EQ(image.fillAmount, 1.0f);

    DrawList::Add(DrawKind::Line);
    DrawList::PopBack();
    // Two items were filled before the first Clear, yet the count follows this frame's additions
    // and not the storage kept.
    EXPECT_EQ(DrawList::Count(), 1u);
    ASSERT_EQ(DrawList::Items().size(), 1u) << "the frame holds only what it added";
    EXPECT_EQ(DrawList::Items().front().kind, DrawKind::UIImage);
    DrawList::Clear();
}
