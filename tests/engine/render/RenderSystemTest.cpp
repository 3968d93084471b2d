/*
 * Runs whole frames through the render system, then reads the draw list to see which items came
 * out, in what order and with what values. The fixture supplies a 400x400 screen, a one-sprite
 * catalogue and a camera, and the tests add sprites, cameras or passes to that scene. RunFrames
 * has to come before the list is read, because the list shows the result of the latest frame. A
 * component changed between two frames shows its new state in the second.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <stdexcept>

using namespace engine;

namespace {

class RenderSystemTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(400, 400);
        // Leaves "square" as the one known sprite, so a test can use another name as a missing
        // sprite.
        SpriteCatalogue::Clear();
        Sprite s;
        s.name = "square";
        s.width = s.height = 100;
        SpriteCatalogue::Add(s);
        RenderSystem::Install();
        GameObject& cam = GameObject::Create("cam");
        camera = &cam.AddComponent<Camera>();
        camera->orthographicSize = 2.0f; // 100 pixels per unit
        camera->backgroundColor = Color(0.2f, 0.3f, 0.4f, 1.0f);
        // Ten units in front of the z = 0 plane, so a sprite's depth is its z plus 10.
        cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
    }

    // Hands back a reference so a test can change the renderer or its object afterwards. The order
    // of the calls matters, as it settles ties in the draw order.
    static SpriteRenderer& MakeSprite(const std::string& name, const char* layer = "Default", int order = 0,
                                      float z = 0.0f) {
        GameObject& go = GameObject::Create(name);
        auto& r = go.AddComponent<SpriteRenderer>();
        r.sprite = "square";
        r.sortingLayerName = layer;
        r.sortingOrder = order;
        go.transform().SetPosition({0.0f, 0.0f, z});
        return r;
    }

    static std::vector<std::string> DrawnNames() {
        std::vector<std::string> out;
        for (const DrawItem& item : DrawList::Items())
            out.push_back(item.objectName);
        return out;
    }

    // Owned by its game object, not by the fixture; set again in SetUp for each test.
    Camera* camera = nullptr;
};

} // namespace

TEST_F(RenderSystemTest, DrawListSortsByLayerThenOrderThenDistanceThenCreation) {
    SortingLayers::Add("Chips");
    SortingLayers::Add("UI");
    SortingLayers::AddBack("Background");
    // The orders work against the layers on purpose: "ui" has -5 and still comes last, "back" has
    // 100 and still comes first, because the layer is compared before the order.
    MakeSprite("ui", "UI", -5);
    MakeSprite("chip_high", "Chips", 3);
    MakeSprite("chip_low", "Chips", 1);
    MakeSprite("back", "Background", 100);
    // Same layer and order, so distance decides, farthest first: depths are 9 here, then 15, 10
    // and 10. The two at depth 10 keep their creation order.
    MakeSprite("default_near", "Default", 0, -1.0f);
    MakeSprite("default_far", "Default", 0, 5.0f);
    MakeSprite("default_first", "Default", 0, 0.0f);
    MakeSprite("default_second", "Default", 0, 0.0f);
    RunFrames(1);
    const std::vector<std::string> expected = {"back",         "default_far", "default_first", "default_second",
                                               "default_near", "chip_low",    "chip_high",     "ui"};
    EXPECT_EQ(DrawnNames(), expected);
    const DrawItem& ui = DrawList::Items().back();
    EXPECT_EQ(ui.sortingLayer, SortingLayers::IdOf("UI"));
    EXPECT_EQ(ui.sortingOrder, -5);
    EXPECT_FLOAT_EQ(DrawList::Items()[1].depth, 15.0f);
}

TEST_F(RenderSystemTest, ChangingSortingFieldsReordersTheNextFrame) {
    SortingLayers::Add("Chips");
    SpriteRenderer& a = MakeSprite("a");
    MakeSprite("b");
    RunFrames(1);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"a", "b"}));
    a.sortingOrder = 1;
    RunFrames(1);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"b", "a"}));
    // With the order back at 0, creation order alone would give a, b again, so the b, a below can
    // come only from the new layer.
    a.sortingOrder = 0;
    a.SetSortingLayerID(SortingLayers::IdOf("Chips"));
    RunFrames(1);
    EXPECT_EQ(a.sortingLayerName, "Chips");
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(RenderSystemTest, UnknownSortingLayerSortsAsDefaultAndWarnsOnce) {
    // Created first but with the higher order: y before x shows that both were compared within one
    // layer, by order. Three frames run, yet the log must hold a single warning.
    MakeSprite("x", "Nowhere", 2);
    MakeSprite("y", "Default", 1);
    RunFrames(3);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("unknown sorting layer 'Nowhere'"));
}

TEST_F(RenderSystemTest, OnlyEnabledRenderersOnActiveObjectsInTheCullingMaskDraw) {
    SpriteRenderer& off = MakeSprite("off");
    SpriteRenderer& hidden = MakeSprite("hidden");
    SpriteRenderer& layered = MakeSprite("layered");
    MakeSprite("shown");
    SpriteRenderer& empty = MakeSprite("empty");
    off.SetEnabled(false);
    hidden.gameObject().SetActive(false);
    layered.gameObject().layer = 8;
    // Clears bit 8 and leaves the other bits set, so the camera skips objects on layer 8 alone.
    camera->cullingMask = ~(1 << 8);
    empty.sprite = "";
    RunFrames(1);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"shown"}));
    EXPECT_FALSE(off.isVisible());
    off.SetEnabled(true);
    RunFrames(1);
    // "off" returns to its place ahead of "shown": enabling a renderer again does not count as a
    // new creation.
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"off", "shown"}));
    EXPECT_TRUE(off.isVisible());
}

TEST_F(RenderSystemTest, SpritesOutsideTheViewAreNotDrawn) {
    MakeSprite("inside").transform().SetPosition({1.9f, 0.0f, 0.0f});  // half of it still shows
    // The view reaches 2 units to each side of the centre, half of the 4 units that 400 pixels
    // cover.
    MakeSprite("outside").transform().SetPosition({2.6f, 0.0f, 0.0f}); // its left edge is past the right border
    RunFrames(1);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"inside"}));
}

TEST_F(RenderSystemTest, EveryCameraDrawsInDepthOrderAndTheFirstClears) {
    MakeSprite("thing");
    GameObject& second = GameObject::Create("overlay cam");
    Camera& overlay = second.AddComponent<Camera>();
    overlay.depth = 5.0f;
    overlay.clearFlags = CameraClearFlags::Depth;
    // The left half of the screen: 0.5 of 400 pixels gives the 200 in the clip rectangle below, at
    // the full height of 400.
    overlay.rect = Rect(0.0f, 0.0f, 0.5f, 1.0f);
    second.transform().SetPosition({0.0f, 0.0f, -10.0f});
    RunFrames(1);
    // One sprite gives two items, one for each camera that sees it.
    ASSERT_EQ(DrawList::Items().size(), 2u);
    EXPECT_EQ(DrawList::Items()[0].camera, 0);
    EXPECT_FALSE(DrawList::Items()[0].clipped);
    EXPECT_EQ(DrawList::Items()[1].camera, 1);
    EXPECT_TRUE(DrawList::Items()[1].clipped); // drawn only inside its viewport
    EXPECT_EQ(DrawList::Items()[1].clipRect, (std::array<float, 4>{0.0f, 0.0f, 200.0f, 400.0f}));
    EXPECT_EQ(DrawList::ClearColor(), Color(0.2f, 0.3f, 0.4f, 1.0f));
    camera->SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(DrawList::ClearColor(), Color::Black()) << "a depth-only camera does not clear";
}

TEST_F(RenderSystemTest, PassesRunByOrderAroundTheWorldAndAFailingPassIsLogged) {
    std::vector<std::string> order;
    MakeSprite("world").material.SetFloat("_Hue", 0.25f);
    RenderSystem::AddPass(100, [&] { order.push_back("ui:" + std::to_string(DrawList::Items().size())); });
    RenderSystem::AddPass(-1, [&] { order.push_back("before:" + std::to_string(DrawList::Items().size())); });
    RenderSystem::AddPass(100, [&] { order.push_back("ui2"); });
    // Order 50 puts the throwing pass between the world and the passes at 100, so those two show
    // that later passes still run.
    const int failing = RenderSystem::AddPass(50, [] { throw std::runtime_error("boom"); });
    RunFrames(1);
    // The number is the list size at that moment: 0 before the world is drawn, 1 after it. Passes
    // of equal order run in the order they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"before:0", "ui:1", "ui2"}));
    EXPECT_TRUE(log.Contains("RenderSystem: the render pass failed: boom"));
    EXPECT_FLOAT_EQ(DrawList::Items().front().material.GetFloat("_Hue"), 0.25f);

    RenderSystem::RemovePass(failing);
    log.Clear();
    order.clear();
    RunFrames(1);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(RenderSystemTest, UIImagesOfMissingSpritesAreMarkedAsPlaceholders) {
    RenderSystem::AddPass(100, [] {
        DrawItem a;
        a.kind = DrawKind::UIImage;
        a.sprite = "square";
        DrawList::Submit(a);
        DrawItem b;
        b.kind = DrawKind::UIImage;
        b.sprite = "gone";
        DrawList::Submit(b);
    });
    RunFrames(2);
    // Two frames submitted four items in all; finding two shows that the list starts afresh each
    // frame, while the single warning shows that a missing name is not reported again.
    ASSERT_EQ(DrawList::Items().size(), 2u);
    EXPECT_FALSE(DrawList::Items()[0].placeholder);
    EXPECT_TRUE(DrawList::Items()[1].placeholder);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
}

TEST_F(RenderSystemTest, HeadlessBackendKeepsFramesAndDescribesItems) {
    // Keeps the last 2 frames, so the three frames below leave a history of two.
    HeadlessBackend::Install(2);
    SpriteRenderer& s = MakeSprite("chip");
    s.color = Color(1.0f, 0.0f, 0.0f, 0.5f);
    s.material.SetFloat("_Hue", 0.5f);
    RunFrames(3);
    ASSERT_EQ(HeadlessBackend::History().size(), 2u);
    EXPECT_EQ(HeadlessBackend::History().back().size(), 1u);
    ASSERT_EQ(HeadlessBackend::FindByObject("chip").size(), 1u);
    EXPECT_EQ(HeadlessBackend::Describe(DrawList::Items().front()),
              "Sprite chip sprite=square at (200.0, 200.0) color=#ff000080 layer=Default order=0");
    // Compared as exact text, so key order and number format count. Channels are rounded to bytes:
    // 0.3 * 255 = 76.5 becomes 4d, and an alpha of 0.5 becomes 80.
    EXPECT_EQ(HeadlessBackend::ToJson(),
              R"({"screen":[400.0,400.0],"clear":"#334d66ff","items":[{"kind":"Sprite","object":"chip",)"
              R"("center":[200.0,200.0],"color":"#ff000080","layer":"Default","order":0,"sprite":"square",)"
              R"("shape":"rect","material":{"_Hue":0.5}}]})");
}
