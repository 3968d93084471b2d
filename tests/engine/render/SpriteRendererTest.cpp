/*
 * Checks what a sprite renderer puts into the draw list and what it reports about itself. Most
 * tests change the one renderer made in SetUp, run a frame and compare the resulting item, above
 * all the four corners of its quad in screen pixels with y down. World units turn into pixels at
 * 100 to 1 around the screen centre (200, 200), so the expected numbers can be worked out by hand.
 * Later tests change the catalogue or the parent objects between frames, to show that nothing kept
 * from an earlier frame goes stale. Prefab reading is tested without drawing.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/data/ObjectReader.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

using namespace engine;

namespace {

// A 200x100 pixel sprite at 100 pixels per unit (2 x 1 units), its pivot at the bottom-left
// quarter; a camera with 100 list pixels per unit centred on the origin of a 400x400 screen.
class SpriteRendererTest : public EngineTest {
protected:
    // The sprite is in the catalogue before any frame runs, so the renderer finds it by name and
    // no placeholder is drawn. The catalogue is cleared first, which leaves "plank" with the
    // values given here.
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(400, 400);
        SpriteCatalogue::Clear();
        Sprite s;
        s.name = "plank";
        s.width = 200;
        s.height = 100;
        s.pivot = {0.25f, 0.0f};
        s.border = {20.0f, 10.0f, 20.0f, 10.0f};
        SpriteCatalogue::Add(s);
        RenderSystem::Install();
        GameObject& cam = GameObject::Create("cam");
        cam.AddComponent<Camera>().orthographicSize = 2.0f;
        cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
        go = &GameObject::Create("plank");
        renderer = &go->AddComponent<SpriteRenderer>();
        renderer->sprite = "plank";
    }

    // Changes to the renderer or its transform must be made before this call, as it runs the frame
    // that picks them up. The result refers into the draw list, which the next frame fills anew,
    // so copy whatever has to outlast another frame.
    const DrawItem& Drawn() {
        RunFrames(1);
        EXPECT_EQ(DrawList::Items().size(), 1u);
        return DrawList::Items().front();
    }

    // Both pointers are borrowed: the fixture takes the addresses of objects made by
    // GameObject::Create and AddComponent and does not delete them.
    GameObject* go = nullptr;
    SpriteRenderer* renderer = nullptr;
};

::testing::AssertionResult QuadIs(const std::array<Vector2, 4>& q, const std::array<Vector2, 4>& expected) {
    // Corners are compared in order, with a tolerance of a thousandth of a pixel. The order
    // matters: a mirrored sprite may cover the same rectangle, and just the sequence of its
    // corners tells the flip. The first corner that differs is reported with its actual position.
    for (int i = 0; i < 4; ++i)
        if (!glm::all(glm::epsilonEqual(q[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], 1e-3f)))
            return ::testing::AssertionFailure() << "corner " << i << " is (" << q[static_cast<std::size_t>(i)].x
                                                 << ", " << q[static_cast<std::size_t>(i)].y << ")";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(SpriteRendererTest, QuadFollowsPivotTransformAndFlips) {
    struct Case {
        const char* name;
        Vector3 position;
        float rotation;
        Vector3 scale;
        bool flipX, flipY;
        std::array<Vector2, 4> quad; // top-left, top-right, bottom-right, bottom-left of the texture
    };
    // In the plain case the pivot, a quarter along the bottom edge, sits on the origin, so x runs
    // from -0.5 to 1.5 units, which is 150 to 350, and y from 0 to 1, which is 200 up to 100.
    // Flips mirror around the pivot and not around the middle: flipX sends -0.5 to 0.5 and 1.5 to
    // -1.5, giving 250 and 50. The quarter turn maps (x, y) to (-y, x), so the top-left corner
    // (-0.5, 1) becomes (-1, -0.5), or pixel (100, 250).
    const Case cases[] = {
        {"plain", {0, 0, 0}, 0, {1, 1, 1}, false, false, {{{150, 100}, {350, 100}, {350, 200}, {150, 200}}}},
        {"moved", {1, -1, 0}, 0, {1, 1, 1}, false, false, {{{250, 200}, {450, 200}, {450, 300}, {250, 300}}}},
        {"scaled", {0, 0, 0}, 0, {0.5f, 2, 1}, false, false, {{{175, 0}, {275, 0}, {275, 200}, {175, 200}}}},
        {"flipX", {0, 0, 0}, 0, {1, 1, 1}, true, false, {{{250, 100}, {50, 100}, {50, 200}, {250, 200}}}},
        {"flipY", {0, 0, 0}, 0, {1, 1, 1}, false, true, {{{150, 300}, {350, 300}, {350, 200}, {150, 200}}}},
        {"turned", {0, 0, 0}, 90, {1, 1, 1}, false, false, {{{100, 250}, {100, 50}, {200, 50}, {200, 250}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets all five values, so nothing is carried over from the case before.
        go->transform().SetPosition(c.position);
        go->transform().SetEulerAngles({0.0f, 0.0f, c.rotation});
        go->transform().SetLocalScale(c.scale);
        renderer->flipX = c.flipX;
        renderer->flipY = c.flipY;
        EXPECT_TRUE(QuadIs(Drawn().quad, c.quad));
    }
}

TEST_F(SpriteRendererTest, ItemCarriesColourSortingAndMaterial) {
    renderer->color = Color(1.0f, 0.5f, 0.25f, 0.5f);
    renderer->sortingOrder = 7;
    renderer->material.SetFloat("_Arc2", 0.75f);
    renderer->material.SetColor("_TintColor", Color::Red());
    const DrawItem& item = Drawn();
    EXPECT_EQ(item.kind, DrawKind::Sprite);
    EXPECT_EQ(item.sprite, "plank");
    EXPECT_EQ(item.objectName, "plank");
    // The handle links the item back to the component that produced it; the names checked above
    // would not tell two planks apart.
    EXPECT_EQ(item.source, renderer->GetHandle());
    EXPECT_EQ(item.color, Color(1.0f, 0.5f, 0.25f, 0.5f));
    EXPECT_EQ(item.sortingOrder, 7);
    EXPECT_FLOAT_EQ(item.material.GetFloat("_Arc2"), 0.75f);
    EXPECT_EQ(item.material.GetColor("_TintColor"), Color::Red());
    // The object is at z 0 and the camera at z -10, so the distance along the view is 10.
    EXPECT_FLOAT_EQ(item.depth, 10.0f);
    EXPECT_FALSE(item.placeholder);
}

TEST_F(SpriteRendererTest, BoundsAndSpriteSizes) {
    go->transform().SetPosition({1.0f, 2.0f, 0.0f});
    const Bounds b = renderer->bounds();
    // The pivot stands at (1, 2). A quarter of the 2 unit width lies to its left, so x runs from
    // 0.5 to 2.5, and y starts at the pivot and ends one unit higher.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b.min(), Vector3(0.5f, 2.0f, 0.0f), 1e-4f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b.max(), Vector3(2.5f, 3.0f, 0.0f), 1e-4f)));
    const Sprite* s = renderer->spriteData();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rect(), Rect(0.0f, 0.0f, 200.0f, 100.0f));
    // Extents are half sizes: the sprite measures 2 x 1 units.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(s->bounds().extents, Vector3(1.0f, 0.5f, 0.0f), 1e-5f)));
    renderer->sprite = "";
    EXPECT_EQ(renderer->spriteData(), nullptr);
    RunFrames(1);
    EXPECT_TRUE(DrawList::Items().empty()) << "no sprite, nothing drawn";
}

TEST_F(SpriteRendererTest, SlicedDrawModeUsesItsSizeAndKeepsBordersInWorldUnits) {
    renderer->drawMode = SpriteDrawMode::Sliced;
    renderer->size = {3.0f, 2.0f};
    const DrawItem& item = Drawn();
    EXPECT_EQ(item.imageType, ImageType::Sliced);
    // The size of 3 x 2 units replaces the sprite's own 2 x 1, while the pivot stays a fraction of
    // it. A quarter of 3 is 0.75, so x runs from -0.75 to 2.25 units, pixels 125 to 425.
    EXPECT_TRUE(QuadIs(item.quad, {{{125, 0}, {425, 0}, {425, 200}, {125, 200}}}));
    // The quad is half as wide again and twice as high as the sprite, but the border scale stays
    // at 1, so the corners are not stretched along with it.
    EXPECT_FLOAT_EQ(item.borderScale, 1.0f); // 100 list pixels per unit, 100 sprite pixels per unit
}

TEST_F(SpriteRendererTest, ReplacingTheCatalogueEntryIsSeenNextFrame) {
    // This frame draws the old sprite first, so that anything the renderer remembers about it
    // would show up after the replacement.
    RunFrames(1);
    Sprite bigger;
    bigger.name = "plank";
    bigger.width = bigger.height = 100;
    SpriteCatalogue::Add(bigger);
    // Adding under the same name replaces the entry. The new sprite is 1 x 1 unit and keeps the
    // default pivot, which the expected quad puts at the centre: 0.5 units to each side of (200,
    // 200).
    EXPECT_TRUE(QuadIs(Drawn().quad, {{{150, 150}, {250, 150}, {250, 250}, {150, 250}}}));
}

TEST_F(SpriteRendererTest, RenderersReadTheirFieldsFromPrefabData) {
    // No frame is run and "chip_red" is not looked up; the test is about JSON values reaching the
    // fields. Enumerations are written by name, colours and sizes as lists, and whole numbers may
    // stand where the field is a float.
    const auto tree = ObjectReader::ReadPrefab(R"({"name": "Chip", "components": [
        {"type": "SpriteRenderer", "sprite": "chip_red", "color": [1, 0.5, 0.25, 1], "flipX": true,
         "drawMode": "Sliced", "size": [2, 3], "sortingLayerName": "Chips", "sortingOrder": 4},
        {"type": "ParticleSystem", "shape": "Circle", "randomSeed": 9, "useAutoRandomSeed": false,
         "bursts": [{"time": 0.5, "count": 3}], "startColor": [0, 1, 0, 1]},
        {"type": "TextMesh", "text": "x<sprite name=Gem>", "anchor": "MiddleCenter", "alignment": "Center"},
        {"type": "Camera", "orthographicSize": 7.5, "clearFlags": "Depth", "rect": [0, 0, 0.5, 1]}
    ]})",
                                               "chip.json", "Chip", nullptr);
    ASSERT_NE(tree, nullptr);
    const auto* s = tree->GetComponent<SpriteRenderer>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sprite, "chip_red");
    EXPECT_EQ(s->color, Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_TRUE(s->flipX);
    EXPECT_EQ(s->drawMode, SpriteDrawMode::Sliced);
    EXPECT_EQ(s->size, Vector2(2.0f, 3.0f));
    EXPECT_EQ(s->sortingLayerName, "Chips");
    EXPECT_EQ(s->sortingOrder, 4);
    const auto* ps = tree->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->shape, ParticleShape::Circle);
    EXPECT_EQ(ps->randomSeed, 9u);
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 3);
    const auto* t = tree->GetComponent<TextMesh>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(t->alignment, TextAlignment::Center);
    const auto* c = tree->GetComponent<Camera>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->orthographicSize, 7.5f);
    EXPECT_EQ(c->clearFlags, CameraClearFlags::Depth);
    EXPECT_EQ(c->rect, Rect(0.0f, 0.0f, 0.5f, 1.0f));
}

TEST_F(SpriteRendererTest, CameraFacingQuadIgnoresTheObjectsTurn) {
    // Turned about the vertical axis by 90 degrees a plain sprite is seen edge-on; a camera-facing
    // one keeps its upright quad, scaled by the object.
    go->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    // Taken as a copy, because Drawn is called again below. Seen edge-on, the left and right
    // corners fall on the same x.
    const std::array<Vector2, 4> edgeOn = Drawn().quad;
    EXPECT_NEAR(edgeOn[0].x, edgeOn[1].x, 1e-3f);
    renderer->faceCamera = true;
    EXPECT_TRUE(QuadIs(Drawn().quad, {{{150, 100}, {350, 100}, {350, 200}, {150, 200}}}));
    go->transform().SetLocalScale({0.5f, 2.0f, 1.0f});
    go->transform().SetEulerAngles({30.0f, 200.0f, 10.0f});
    // The same quad as the "scaled" case of the first test: the scale of (0.5, 2) counts, while
    // the turn around all three axes does not.
    EXPECT_TRUE(QuadIs(Drawn().quad, {{{175, 0}, {275, 0}, {275, 200}, {175, 200}}}));
    GameObject::Find("cam")->tag = "MainCamera"; // bounds lie in the main camera's plane
    const Bounds b = renderer->bounds();
    // The camera looks along z, so a quad in its plane has no depth. The other two sizes are 2 *
    // 0.5 = 1 and 1 * 2 = 2.
    EXPECT_NEAR(b.size().z, 0.0f, 1e-4f);
    EXPECT_NEAR(b.size().x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 2.0f, 1e-4f);
}

// The world place a renderer keeps between frames follows its parent's moves and a new parent,
// for drawing and for sorting, as soon as the next frame.
TEST_F(SpriteRendererTest, KeptPlaceFollowsParentsAfterADrawnFrame) {
    GameObject& parent = GameObject::Create("parent");
    // With false the object keeps its local position instead of its place in the world. The last
    // step depends on this: under the new parent the quad returns to the plain one.
    go->transform().SetParent(&parent.transform(), false);
    EXPECT_TRUE(QuadIs(Drawn().quad, {{{150, 100}, {350, 100}, {350, 200}, {150, 200}}}));
    parent.transform().SetPosition({1.0f, -1.0f, 0.0f});
    EXPECT_TRUE(QuadIs(Drawn().quad, {{{250, 200}, {450, 200}, {450, 300}, {250, 300}}}));
    parent.transform().SetLocalScale({0.5f, 2.0f, 1.0f});
    // The pivot is now at (1, -1) and the parent's scale applies to the child. x runs from 1 -
    // 0.25 to 1 + 0.75 units, pixels 275 to 375, and y from -1 to 1, pixels 300 to 100.
    EXPECT_TRUE(QuadIs(Drawn().quad, {{{275, 100}, {375, 100}, {375, 300}, {275, 300}}}));
    GameObject& other = GameObject::Create("other");
    // The new parent differs from the origin in z alone, so the depth changes from 10 to 13 and
    // shows that sorting follows the move too.
    other.transform().SetPosition({0.0f, 0.0f, 3.0f});
    go->transform().SetParent(&other.transform(), false);
    const DrawItem& item = Drawn();
    EXPECT_TRUE(QuadIs(item.quad, {{{150, 100}, {350, 100}, {350, 200}, {150, 200}}}));
    EXPECT_FLOAT_EQ(item.depth, 13.0f) << "the camera stands at z -10";
}
