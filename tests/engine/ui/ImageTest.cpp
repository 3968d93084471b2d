#include "engine/ui/Image.h"

#include "engine/render/SpriteCatalogue.h"
#include "engine/ui/CanvasGroup.h"

#include "tests/engine/UIFixture.h"

#include <array>
#include <functional>
#include <string>

using namespace engine;

namespace {

class ImageTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Sprite bar;
        bar.name = "test_bar";
        bar.width = 64;
        bar.height = 16;
        bar.pixelsPerUnit = 50.0f; // twice the reference density: half the canvas size
        bar.border = {8, 4, 8, 4};
        SpriteCatalogue::Add(bar);
    }
};

} // namespace

TEST_F(ImageTest, FillAmountIsClampedToZeroOne) {
    struct Case {
        float set;
        float read;
    };
    const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.37f, 0.37f}, {1.0f, 1.0f}, {1.7f, 1.0f}, {1e9f, 1.0f}};
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas, "Bar", 0, 0, 100, 20);
    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Horizontal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        image.SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.read);
        RunFrames(1);
        const auto items = ItemsOf("Bar");
        ASSERT_EQ(items.size(), 1u);
        EXPECT_FLOAT_EQ(items[0].fillAmount, c.read);
        EXPECT_EQ(items[0].imageType, ImageType::Filled);
        EXPECT_EQ(items[0].fillMethod, FillMethod::Horizontal);
    }
}

// The native size is the sprite's pixels at the canvas's reference density (100 per unit).
TEST_F(ImageTest, SetNativeSizeUsesTheSpriteSizeAndDensity) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas, "Icon", 10, 10, 300, 300);
    RectTransform& rt = *image.rectTransform();
    rt.SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
    image.SetNativeSize();
    EXPECT_EQ(rt.sizeDelta(), Vector2(300.0f, 300.0f)) << "no sprite: nothing to size to";

    rt.SetSizeDelta({300, 300});
    image.SetSprite("test_bar");
    image.SetNativeSize();
    EXPECT_EQ(rt.anchorMax(), rt.anchorMin());
    EXPECT_EQ(rt.rect().size(), Vector2(128.0f, 32.0f));
    EXPECT_EQ(image.preferredWidth(), 128.0f);

    image.SetSprite("no_such_sprite");
    rt.SetSizeDelta({7, 7});
    image.SetNativeSize();
    EXPECT_EQ(rt.sizeDelta(), Vector2(7.0f, 7.0f)) << "an unknown sprite leaves the size alone";
}

// The draw item covers the rectangle in list pixels (top-left origin), scaled with the canvas;
// sliced images carry the border scale; CanvasGroup alphas multiply into clipAlpha.
TEST_F(ImageTest, DrawItemCarriesQuadSliceAndGroupAlpha) {
    Screen::SetSize(540, 960); // canvas scale 0.5
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect(canvas, "Panel", 0, 0, 1080, 1920);
    panel.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& image = MakeImage(panel, "Frame", 100, 200, 400, 100);
    image.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    image.SetSprite("test_bar");
    image.SetType(ImageType::Sliced);
    image.SetColor({1.0f, 0.5f, 0.25f, 1.0f});
    RunFrames(1);

    const auto items = ItemsOf("Frame");
    ASSERT_EQ(items.size(), 1u);
    const DrawItem& item = items[0];
    EXPECT_EQ(item.kind, DrawKind::UIImage);
    EXPECT_EQ(item.sprite, "test_bar");
    // Canvas (100, 200)-(500, 300) is screen (50, 100)-(250, 150): list y = 960 - y.
    EXPECT_NEAR(item.quad[0].x, 50.0f, 1e-3f);
    EXPECT_NEAR(item.quad[0].y, 810.0f, 1e-3f);
    EXPECT_NEAR(item.quad[2].x, 250.0f, 1e-3f);
    EXPECT_NEAR(item.quad[2].y, 860.0f, 1e-3f);
    EXPECT_EQ(item.color, Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_FLOAT_EQ(item.clipAlpha, 0.25f);
    EXPECT_EQ(item.imageType, ImageType::Sliced);
    // 0.5 screen pixels per canvas unit, 2 canvas units per sprite pixel (50 per unit vs 100).
    EXPECT_NEAR(item.borderScale, 1.0f, 1e-5f);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteAroundThePivot) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas, "Logo", 0, 0, 400, 400);
    image.SetSprite("test_bar"); // 4:1
    image.SetPreserveAspect(true);
    image.rectTransform()->SetPivot({0.5f, 0.0f});
    image.rectTransform()->SetAnchoredPosition({200, 0}); // same place: x 0..400, y 0..400
    const VertexHelper& mesh = image.GetMesh();
    ASSERT_EQ(mesh.QuadCount(), 1u);
    const UIQuad& q = mesh.Quad(0);
    // 400 wide, 100 high, at the bottom (pivot y 0), local to the pivot.
    EXPECT_EQ(q.v[3].position, Vector3(-200, 0, 0));
    EXPECT_EQ(q.v[1].position, Vector3(200, 100, 0));
}

// The list corners kept between frames are the ones a new image in the same state draws, after
// each change a kept projection could miss: its parent moved or turned, its rectangle resized,
// the canvas scaled, its sprite and type changed.
TEST_F(ImageTest, KeptCornersMatchAFreshImageAfterEachChange) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect(canvas, "Panel", 0, 0, 1080, 1920);
    Image& kept = MakeImage(panel, "Kept", 100, 200, 400, 100);
    Vector2 size(400.0f, 100.0f);
    RunFrames(2);
    struct Step {
        const char* name;
        std::function<void()> apply;
    };
    const Step steps[] = {
        {"parent moved",
         [&] {
             panel.SetAnchoredPosition({30.0f, 40.0f});
         }},
        {"parent turned",
         [&] {
             panel.transform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
         }},
        {"resized",
         [&] {
             size = {200.0f, 50.0f};
             kept.rectTransform()->SetSizeDelta(size);
         }},
        {"canvas scaled", [&] { Screen::SetSize(540, 960); }},
        {"sprite and type",
         [&] {
             kept.SetSprite("test_bar");
             kept.SetType(ImageType::Sliced);
         }},
    };
    int made = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::array<Vector2, 4> before = ItemsOf("Kept").at(0).quad;
        step.apply();
        const std::string name = "Fresh" + std::to_string(made++);
        Image& fresh = MakeImage(panel, name, 100, 200, size.x, size.y);
        fresh.SetSprite(kept.sprite());
        fresh.SetType(kept.type());
        RunFrames(1);
        const DrawItem a = ItemsOf("Kept").at(0);
        const DrawItem b = ItemsOf(name).at(0);
        EXPECT_EQ(a.quad, b.quad);
        EXPECT_EQ(a.borderScale, b.borderScale);
        EXPECT_EQ(a.sprite, b.sprite);
        EXPECT_EQ(a.imageType, b.imageType);
        if (std::string(step.name) != "sprite and type") {
            EXPECT_NE(a.quad, before);
        }
        fresh.gameObject().SetActive(false);
    }
}
