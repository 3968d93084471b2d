/*
 * Tests canvases as a whole: the order they draw in, how they fit a camera's view, how ray casts
 * reach them, how masks clip, and how a complete menu loads from data. Most tests build a small
 * tree, run a frame or call UpdateRoot to place it, and then compare draw items, world corners or
 * hits. The screen is 1080 by 1920 pixels. Positions and pointer coordinates count y upwards from
 * the bottom, while draw items count y downwards from the top, so several checks convert between
 * the two.
 */
#include "engine/ui/Canvas.h"

#include "engine/data/Instantiate.h"
#include "engine/data/ObjectReader.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Behaviour.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

#include "tests/engine/UIFixture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

class CanvasTest : public UITest {};

using Names = std::vector<std::string>;

} // namespace

// Sibling order is draw order; canvases draw by sorting order (then the order they were
// enabled), camera canvases before overlays; a nested canvas with its own sorting leaves its
// parent's order; a disabled canvas hides what is below it.
TEST_F(CanvasTest, DrawOrderFollowsSiblingsAndCanvasSorting) {
    GameObject& cameraGo = GameObject::Create("Camera");
    Camera& camera = cameraGo.AddComponent<Camera>();
    cameraGo.transform().SetPosition({0, 0, -10});

    Canvas& hud = MakeCanvas("Hud");
    Canvas& popup = MakeCanvas("Popup");
    Canvas& world = MakeCanvas("World");
    world.renderMode = RenderMode::ScreenSpaceCamera;
    world.worldCamera = Ref<Camera>(camera);
    world.sortingOrder = 100; // still behind every overlay
    hud.sortingOrder = 2;
    popup.sortingOrder = 1;

    MakeImage(world, "WorldImage", 0, 0, 10, 10);
    Image& panel = MakeImage(hud, "HudPanel", 0, 0, 100, 100);
    MakeImage(panel, "HudIcon", 0, 0, 10, 10);
    MakeImage(hud, "HudBar", 0, 0, 10, 10);
    MakeImage(popup, "PopupBack", 0, 0, 10, 10);
    // Created after HudIcon below the same panel, so without its own sorting it draws between
    // HudIcon and HudBar.
    GameObject& nestedGo = GameObject::Create("Nested", panel.transform());
    Canvas& nested = nestedGo.AddComponent<Canvas>();
    MakeImage(nested, "NestedImage", 0, 0, 10, 10);

    RunFrames(1);
    // World comes first as a camera canvas in spite of its order 100, then Popup with 1 and Hud
    // with 2. Within Hud, a parent draws before its children and a whole branch before the next
    // sibling.
    EXPECT_EQ(UiDrawOrder(), (Names{"WorldImage", "PopupBack", "HudPanel", "HudIcon", "NestedImage", "HudBar"}));

    nested.overrideSorting = true;
    nested.sortingOrder = -5; // between the camera canvas and the popup
    RunFrames(1);
    EXPECT_EQ(UiDrawOrder(), (Names{"WorldImage", "NestedImage", "PopupBack", "HudPanel", "HudIcon", "HudBar"}));

    hud.SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(UiDrawOrder(), (Names{"WorldImage", "PopupBack"})) << "the nested canvas goes with its parent";

    hud.SetEnabled(true);
    // Moves the whole panel branch behind HudBar, and clearing the nested sorting returns
    // NestedImage to the end of that branch.
    panel.transform().SetAsLastSibling();
    nested.overrideSorting = false;
    RunFrames(1);
    EXPECT_EQ(UiDrawOrder(), (Names{"WorldImage", "PopupBack", "HudBar", "HudPanel", "HudIcon", "NestedImage"}));
}

// A camera canvas fills the camera's view on a plane in front of it and follows the camera.
TEST_F(CanvasTest, CameraCanvasFillsTheCameraView) {
    GameObject& cameraGo = GameObject::Create("Camera");
    Camera& camera = cameraGo.AddComponent<Camera>();
    // Half the view's height, so the view is 16 units high and 16 * 1080 / 1920 = 9 units wide.
    camera.orthographicSize = 8.0f;
    cameraGo.transform().SetPosition({3, 4, -10});
    Canvas& canvas = MakeCanvas("Field");
    canvas.renderMode = RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = Ref<Camera>(camera);
    // With the camera at z = -10, the plane lies at -10 + 5 = -5.
    canvas.planeDistance = 5;
    Image& corner = MakeImage(canvas, "Corner", 0, 0, 540, 960); // the lower-left quarter
    // Places the canvas in front of the camera right away, so the corners can be read before any
    // frame has run.
    canvas.UpdateRoot();

    // Corner 0 is the lower left and corner 2 the upper right. The image ends at the middle of the
    // screen, so corner 2 falls on the camera's own x and y, 3 and 4.
    const auto world = corner.rectTransform()->GetWorldCorners();
    EXPECT_NEAR(world[0].x, 3 - 4.5f, 1e-3f); // half width 8 * 1080 / 1920
    EXPECT_NEAR(world[0].y, 4 - 8.0f, 1e-3f);
    EXPECT_NEAR(world[0].z, -5.0f, 1e-3f);
    EXPECT_NEAR(world[2].x, 3.0f, 1e-3f);
    EXPECT_NEAR(world[2].y, 4.0f, 1e-3f);

    // The screen position must not depend on where the camera stands: after the next frame the
    // image still covers the lower-left quarter.
    cameraGo.transform().SetPosition({0, 0, -10});
    RunFrames(1);
    const auto items = ItemsOf("Corner");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].quad[3].x, 0.0f, 0.01f); // bottom-left corner of the screen
    EXPECT_NEAR(items[0].quad[3].y, 1920.0f, 0.01f);
    // Item corner 1 is the upper right: 540 across and 1920 - 960 = 960 down from the top.
    EXPECT_NEAR(items[0].quad[1].x, 540.0f, 0.01f);
    EXPECT_NEAR(items[0].quad[1].y, 960.0f, 0.01f);

    // Pointer events reach it through the camera.
    std::vector<RaycastResult> hits = EventSystem::RaycastAll({100, 100});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject.Get(), &corner.gameObject());
    EXPECT_EQ(hits[0].eventCamera.Get(), &camera);
    // x = 700 is right of the image's edge at 540.
    EXPECT_TRUE(EventSystem::RaycastAll({700, 100}).empty());
}

// One raycast walks canvases of different event cameras and overlays: each graphic is tested
// along its own canvas's ray, and its hit point lies on its own rectangle.
TEST_F(CanvasTest, RaycastUsesEachCanvasCamera) {
    struct Setup {
        const char* canvas;
        Vector3 cameraAt; // null camera: an overlay
        bool overlay;
    };
    // An overlay is placed between camera canvases, and the cameras stand at different places and
    // depths, so a ray reused from another canvas would give a wrong hit point. The position given
    // for "Top" is not used.
    const Setup setups[] = {{"Left", {0, 0, -10}, false},
                            {"Top", {0, 0, 0}, true},
                            {"Right", {1000, 50, -10}, false},
                            {"Far", {-400, 0, -30}, false}};
    std::vector<Image*> images;
    std::vector<Camera*> cameras;
    int order = 0;
    for (const Setup& s : setups) {
        Canvas& canvas = MakeCanvas(s.canvas);
        canvas.sortingOrder = order++;
        Camera* camera = nullptr;
        if (!s.overlay) {
            GameObject& cameraGo = GameObject::Create(std::string(s.canvas) + "Camera");
            camera = &cameraGo.AddComponent<Camera>();
            cameraGo.transform().SetPosition(s.cameraAt);
            canvas.renderMode = RenderMode::ScreenSpaceCamera;
            canvas.worldCamera = Ref<Camera>(*camera);
        }
        // Every image covers the same lower-left quarter of the screen, so one point can hit all
        // four.
        images.push_back(&MakeImage(canvas, std::string(s.canvas) + "Image", 0, 0, 540, 960));
        // Stores null for the overlay as well, which keeps cameras, images and setups aligned by
        // index.
        cameras.push_back(camera);
        canvas.UpdateRoot();
    }
    RunFrames(1);

    const Vector2 at(100, 100);
    const std::vector<RaycastResult> hits = EventSystem::RaycastAll(at);
    ASSERT_EQ(hits.size(), images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Looked up by graphic, since hits come in front-to-back order and not in the order of the
        // setups.
        const RaycastResult* hit = nullptr;
        for (const RaycastResult& r : hits)
            if (r.graphic.Get() == images[i])
                hit = &r;
        ASSERT_NE(hit, nullptr) << setups[i].canvas;
        EXPECT_EQ(hit->eventCamera.Get(), cameras[i]) << setups[i].canvas;
        // Worked out separately from the same screen point, rectangle and camera, then compared
        // with the hit's world position.
        Vector3 expected;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(*images[i]->rectTransform(), at,
                                                                             cameras[i], expected));
        EXPECT_NEAR(hit->worldPosition.x, expected.x, 1e-3f) << setups[i].canvas;
        EXPECT_NEAR(hit->worldPosition.y, expected.y, 1e-3f) << setups[i].canvas;
        EXPECT_NEAR(hit->worldPosition.z, expected.z, 1e-3f) << setups[i].canvas;
    }
    EXPECT_TRUE(EventSystem::RaycastAll({700, 1100}).empty()) << "outside every image";
}

// Masks clip what is below them to their screen rectangle (the intersection when nested);
// cutouts draw outside it; a hidden mask graphic still clips.
TEST_F(CanvasTest, MasksClipTheirChildren) {
    Canvas& canvas = MakeCanvas();
    Image& outer = MakeImage(canvas, "Outer", 100, 100, 500, 500);
    outer.gameObject().AddComponent<Mask>();
    // Placed relative to Outer, so its corner lies at 100 + 200 = 300 on the screen in both
    // directions.
    Image& inner = MakeImage(outer, "Inner", 200, 200, 500, 500);
    inner.gameObject().AddComponent<Mask>().showMaskGraphic = false;
    MakeImage(inner, "Leaf", 0, 0, 10, 10);
    Image& cutout = MakeImage(inner, "Cutout", 0, 0, 10, 10);
    // This material value turns the clipping round for Cutout: it is drawn outside the mask's
    // rectangle instead of inside.
    cutout.material.SetFloat("_StencilComp", 6.0f);
    RunFrames(1);

    // Inner is missing because its mask hides its own graphic, yet the clip rectangle below still
    // includes it.
    EXPECT_EQ(UiDrawOrder(), (Names{"Outer", "Leaf", "Cutout"}));
    const DrawItem outerItem = ItemsOf("Outer").at(0);
    EXPECT_FALSE(outerItem.clipped) << "a mask does not clip itself";
    const DrawItem leaf = ItemsOf("Leaf").at(0);
    ASSERT_TRUE(leaf.clipped);
    EXPECT_FALSE(leaf.clipOutside);
    // Outer spans x 100..600, y 100..600; Inner x 300..800, y 300..800: the overlap, in list
    // pixels (y down from 1920).
    const std::array<float, 4> overlap{300, 1920 - 600, 300, 300};
    // The rectangle is x, top, width and height: both axes overlap from 300 to 600, which gives a
    // size of 300 and a top edge at 1920 - 600 = 1320.
    EXPECT_EQ(leaf.clipRect, overlap);
    const DrawItem cut = ItemsOf("Cutout").at(0);
    EXPECT_TRUE(cut.clipped);
    EXPECT_TRUE(cut.clipOutside);
    // The cutout carries the same rectangle as Leaf; only the clipOutside flag differs.
    EXPECT_EQ(cut.clipRect, overlap);
}

namespace {

class ClickCounter : public Behaviour {
    ENGINE_OBJECT(ClickCounter, Behaviour)

public:
    int clicks = 0;
    void Clicked() { ++clicks; }
};
// Makes the method reachable under the name that the menu's click call uses.
ENGINE_REGISTER(ClickCounter) { type.Method("Clicked", &ClickCounter::Clicked); }

} // namespace

// UI authored in the object format: every component and field of a small menu reads from data,
// copies with Instantiate, lays out and takes a click wired in data.
TEST_F(CanvasTest, UiAuthoredInDataWorks) {
    // Some values are chosen to be checked later: the fill amount of 2 lies above the full amount,
    // the title contains markup, and the alpha sits on Column so that it has to reach the
    // children. The reference resolution equals the screen size, so the canvas scale is 1 and the
    // layout numbers can be read as pixels.
    const char* json = R"({
      "name": "Menu",
      "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "sortingOrder": 3},
        {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1},
        {"type": "GraphicRaycaster"},
        {"type": "ClickCounter"}
      ],
      "children": [{
        "name": "Column",
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "CanvasGroup", "alpha": 0.5},
          {"type": "VerticalLayoutGroup", "padding": {"left": 20, "right": 20, "top": 100, "bottom": 0},
           "spacing": 10, "childForceExpandHeight": false, "childAlignment": "UpperCenter"}
        ],
        "children": [
          {"name": "Title", "components": [
            {"type": "RectTransform"},
            {"type": "Text", "text": "<b>Level</b> 7", "fontSize": 60, "alignment": "MiddleCenter",
             "color": "#FFCC00", "raycastTarget": false},
            {"type": "LayoutElement", "preferredHeight": 120}
          ]},
          {"name": "Play", "components": [
            {"type": "RectTransform"},
            {"type": "Image", "sprite": "", "imageType": "Filled", "fillAmount": 2},
            {"type": "Button", "interactable": true, "colors": {"fadeDuration": 0},
             "onClickCalls": [{"target": {"path": "", "component": "ClickCounter"}, "method": "Clicked"}]},
            {"type": "LayoutElement", "preferredHeight": 200}
          ]}
        ]
      }]
    })";
    // The prototype is owned by this test and must stay alive while it is copied; the frame, the
    // click and the checks use the copy.
    const std::unique_ptr<GameObject> prototype = ObjectReader::ReadPrefab(json, "Menu.json", "Menu", nullptr);
    GameObject& menu = Instantiate(*prototype);
    // The frame runs the layout, so the rectangles below are read only after it.
    RunFrames(1);

    const RectTransform& title = *menu.transform().Find("Column/Title")->GetComponent<RectTransform>();
    const auto corners = title.GetWorldCorners();
    // The top padding of 100 puts the title's upper edge at 1820, and the left padding puts its
    // left edge at 20.
    EXPECT_NEAR(corners[2].y, 1920 - 100, 0.01f);
    EXPECT_NEAR(corners[0].x, 20, 0.01f);
    const DrawItem text = ItemsOf("Title").at(0);
    // The bold tags are taken out of the text that is drawn.
    EXPECT_EQ(text.text, "Level 7");
    EXPECT_FLOAT_EQ(text.clipAlpha, 0.5f);
    EXPECT_EQ(text.sortingOrder, 3);
    // The authored 2 is limited to 1.
    EXPECT_FLOAT_EQ(ItemsOf("Play").at(0).fillAmount, 1.0f);

    // Read from the laid-out rectangle, because the data gives Play no position of its own.
    const Vector2 at = Center(*menu.transform().Find("Column/Play")->GetComponent<RectTransform>());
    Click(at);
    // The click goes from the pointer through the ray cast and the button to the counter on the
    // copied menu.
    EXPECT_EQ(menu.GetComponent<ClickCounter>()->clicks, 1);
}
