#include "engine/ui/RectTransform.h"

#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

#include "tests/engine/UIFixture.h"

using namespace engine;

namespace {

class RectTransformTest : public UITest {};

void ExpectNear(Vector2 actual, Vector2 expected, const char* what, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << ".x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << ".y";
}

Vector2 XY(const Vector3& v) { return {v.x, v.y}; }

} // namespace

// The scaler turns the screen into canvas units; a portrait canvas stays 1080 wide when matching
// the width and 1920 high when matching the height, whatever the screen.
TEST_F(RectTransformTest, ScalerSizesTheCanvasForTheScreen) {
    struct Case {
        int width, height;
        float match;
        float scale;
        Vector2 canvasSize;
    };
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f, {1080.0f, 1920.0f}},
        {1280, 800, 0.0f, 1280.0f / 1080.0f, {1080.0f, 675.0f}},
        {1280, 800, 1.0f, 800.0f / 1920.0f, {3072.0f, 1920.0f}},
        {540, 960, 0.5f, 0.5f, {1080.0f, 1920.0f}},
    };
    Canvas& canvas = MakeCanvas();
    const RectTransform& root = *canvas.GetComponent<RectTransform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        canvas.GetComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
        Screen::SetSize(c.width, c.height); // the canvas follows the resize notice at once
        canvas.UpdateRoot();
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f);
        ExpectNear(root.rect().size(), c.canvasSize, "canvas size", 0.05f);
        // Overlay world units are screen pixels: the root spans the screen.
        const auto corners = root.GetWorldCorners();
        ExpectNear(XY(corners[0]), {0.0f, 0.0f}, "bottom-left", 0.05f);
        ExpectNear(XY(corners[2]), {static_cast<float>(c.width), static_cast<float>(c.height)}, "top-right", 0.05f);
    }
}

// Anchors and pivots place a rectangle in its parent the same way at any screen size; the
// corners land in screen pixels at canvas units times the scale.
TEST_F(RectTransformTest, AnchorsAndPivotsUnderTwoScreenSizes) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        bool nested;         // inside a 400x400 panel whose lower-left corner is the canvas centre
        Vector2 portraitMin; // expected corners in canvas units at 1080x1920 ...
        Vector2 portraitMax;
        Vector2 landscapeMin; // ... and at 1280x800 (canvas 1080x675)
        Vector2 landscapeMax;
    };
    const Case cases[] = {
        {"stretched with a 10 inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         false,
         {10, 10},
         {1070, 1910},
         {10, 10},
         {1070, 665}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -30},
         {200, 100},
         false,
         {860, 1790},
         {1060, 1890},
         {860, 545},
         {1060, 645}},
        {"centred, moved up",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 100},
         {300, 300},
         false,
         {390, 910},
         {690, 1210},
         {390, 287.5f},
         {690, 587.5f}},
        {"bottom strip",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 20},
         {-40, 150},
         false,
         {20, 20},
         {1060, 170},
         {20, 20},
         {1060, 170}},
        {"top-centre of a panel",
         {0.5f, 1},
         {0.5f, 1},
         {0.5f, 1},
         {0, -10},
         {100, 50},
         true,
         {690, 1300},
         {790, 1350},
         {690, 677.5f},
         {790, 727.5f}},
    };
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect(*canvas.GetComponent<RectTransform>(), "Panel", 0, 0, 400, 400);
    panel.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetSize(1080, 1920);
        Component& parent = c.nested ? static_cast<Component&>(panel) : *canvas.GetComponent<RectTransform>();
        GameObject& go = GameObject::Create(c.name, parent.transform());
        RectTransform& rt = go.AddComponent<RectTransform>();
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchoredPosition);

        auto corners = rt.GetWorldCorners();
        ExpectNear(XY(corners[0]), c.portraitMin, "portrait min");
        ExpectNear(XY(corners[2]), c.portraitMax, "portrait max");

        Screen::SetSize(1280, 800);
        const float s = canvas.scaleFactor();
        corners = rt.GetWorldCorners();
        ExpectNear(XY(corners[0]) / s, c.landscapeMin, "landscape min");
        ExpectNear(XY(corners[2]) / s, c.landscapeMax, "landscape max");
        // The layout values themselves never change with the screen.
        ExpectNear(rt.anchoredPosition(), c.anchoredPosition, "anchored position");
        ExpectNear(rt.sizeDelta(), c.sizeDelta, "size delta");
    }
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsRewriteSizeAndPosition) {
    Canvas& canvas = MakeCanvas();
    GameObject& go = GameObject::Create("Box", canvas.transform());
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetPivot({0.25f, 0.75f});
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    ExpectNear(rt.offsetMin(), {10, 20}, "offsetMin");
    ExpectNear(rt.offsetMax(), {-30, -40}, "offsetMax");
    ExpectNear(rt.rect().size(), {1080 - 40, 1920 - 60}, "size");
    auto corners = rt.GetWorldCorners();
    ExpectNear(XY(corners[0]), {10, 20}, "min");
    ExpectNear(XY(corners[2]), {1050, 1880}, "max");

    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 100, 50);
    corners = rt.GetWorldCorners();
    EXPECT_NEAR(corners[2].y, 1920 - 100, 0.01f);
    EXPECT_NEAR(corners[0].y, 1920 - 150, 0.01f);
    EXPECT_NEAR(corners[0].x, 10, 0.01f); // the other axis is untouched

    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_NEAR(rt.rect().width, 500, 0.01f);
}

// Geometry is computed on read: resizing a parent moves the children's Transforms at once,
// without a frame.
TEST_F(RectTransformTest, ParentResizeMovesChildTransformsAtOnce) {
    Canvas& canvas = MakeCanvas();
    RectTransform& parent = MakeRect(*canvas.GetComponent<RectTransform>(), "Parent", 100, 100, 200, 200);
    GameObject& childGo = GameObject::Create("Child", parent.transform());
    RectTransform& child = childGo.AddComponent<RectTransform>();
    child.SetAnchors({1, 1}, {1, 1});
    child.SetSizeDelta({10, 10});
    child.SetAnchoredPosition({0, 0});
    EXPECT_NEAR(childGo.transform().position().x, 300, 0.01f);
    EXPECT_NEAR(childGo.transform().position().y, 300, 0.01f);

    parent.SetSizeDelta({400, 50});
    EXPECT_NEAR(childGo.transform().position().x, 500, 0.01f);
    EXPECT_NEAR(childGo.transform().position().y, 150, 0.01f);
}

// Moves made through the Transform (animation curves, game code) become the anchored position,
// so the next layout change starts from where the object is.
TEST_F(RectTransformTest, TransformMovesAreTakenOver) {
    Canvas& canvas = MakeCanvas();
    RectTransform& rt = MakeRect(*canvas.GetComponent<RectTransform>(), "Moved", 100, 100, 50, 50);
    Transform& t = rt.transform();
    t.SetLocalPosition(t.localPosition() + Vector3(30, -20, 5));
    ExpectNear(rt.anchoredPosition(), {130, 80}, "taken over");
    rt.SetSizeDelta({60, 60}); // a later change keeps the move
    EXPECT_NEAR(rt.GetWorldCorners()[0].x, 130, 0.01f);
    EXPECT_FLOAT_EQ(t.localPosition().z, 5.0f); // z stays the Transform's own
    RunFrames(1);                               // the layout pass keeps it too
    EXPECT_NEAR(rt.GetWorldCorners()[0].x, 130, 0.01f);
}

// A reparent that keeps the world position takes the anchored position from the new place;
// one that keeps the local values keeps the anchored position in the new parent.
TEST_F(RectTransformTest, ReparentKeepsWorldOrLayoutValues) {
    Canvas& canvas = MakeCanvas();
    RectTransform& root = *canvas.GetComponent<RectTransform>();
    RectTransform& a = MakeRect(root, "A", 0, 0, 100, 100);
    RectTransform& b = MakeRect(root, "B", 500, 500, 100, 100);
    RectTransform& item = MakeRect(a, "Item", 10, 10, 20, 20);

    item.transform().SetParent(&b.transform(), true);
    EXPECT_NEAR(item.GetWorldCorners()[0].x, 10, 0.01f);
    ExpectNear(item.anchoredPosition(), {-490, -490}, "keep world");

    item.transform().SetParent(&a.transform(), false);
    EXPECT_NEAR(item.GetWorldCorners()[0].x, -490, 0.01f);
    ExpectNear(item.anchoredPosition(), {-490, -490}, "keep layout values");
}
