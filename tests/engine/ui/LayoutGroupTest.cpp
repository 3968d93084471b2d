#include "engine/ui/LayoutGroup.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"

#include "tests/engine/UIFixture.h"

#include <vector>

using namespace engine;

namespace {

class LayoutGroupTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = &MakeCanvas();
    }

    RectTransform& Container(float w, float h) { return MakeRect(*canvas, "Container", 0, 0, w, h); }

    // A child with a LayoutElement asking for the given preferred size.
    static RectTransform& Child(RectTransform& parent, float preferredWidth, float preferredHeight) {
        RectTransform& rt = MakeRect(parent, "Child", 0, 0, 10, 10);
        LayoutElement& e = rt.gameObject().AddComponent<LayoutElement>();
        e.SetPreferredWidth(preferredWidth);
        e.SetPreferredHeight(preferredHeight);
        return rt;
    }

    // x, y, width, height in canvas units (the canvas scale is 1).
    static Rect Placed(const RectTransform& rt) {
        const auto c = rt.GetWorldCorners();
        return Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
    }

    static void ExpectRect(const RectTransform& rt, Rect expected) {
        const Rect r = Placed(rt);
        EXPECT_NEAR(r.x, expected.x, 0.01f);
        EXPECT_NEAR(r.y, expected.y, 0.01f);
        EXPECT_NEAR(r.width, expected.width, 0.01f);
        EXPECT_NEAR(r.height, expected.height, 0.01f);
    }

    Canvas* canvas = nullptr;
};

} // namespace

// A column fills from the top inside the padding, with spacing between children; controlled
// sizes come from the children's preferred sizes and the forced expansion.
TEST_F(LayoutGroupTest, VerticalGroupAppliesPaddingSpacingAndSizes) {
    RectTransform& box = Container(400, 1000);
    VerticalLayoutGroup& group = box.gameObject().AddComponent<VerticalLayoutGroup>();
    group.padding = {10, 20, 30, 40};
    group.spacing = 5;
    group.childForceExpandHeight = false;
    RectTransform& a = Child(box, 50, 100);
    RectTransform& b = Child(box, 50, 50);
    RectTransform& c = Child(box, 50, 200);
    RunFrames(1); // layout runs in the render phase

    ExpectRect(a, Rect(10, 870, 370, 100));
    ExpectRect(b, Rect(10, 815, 370, 50));
    ExpectRect(c, Rect(10, 610, 370, 200));
    EXPECT_FLOAT_EQ(group.preferredHeight(), 30 + 100 + 5 + 50 + 5 + 200 + 40);
    EXPECT_FLOAT_EQ(group.preferredWidth(), 10 + 50 + 20);
}

// Forced expansion shares the surplus between the children by their flexible sizes.
TEST_F(LayoutGroupTest, HorizontalGroupSharesTheSurplus) {
    RectTransform& box = Container(1000, 200);
    HorizontalLayoutGroup& group = box.gameObject().AddComponent<HorizontalLayoutGroup>();
    group.spacing = 10;
    RectTransform& a = Child(box, 100, 30);
    RectTransform& b = Child(box, 200, 30);
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    ExpectRect(a, Rect(0, 0, 445, 200));
    ExpectRect(b, Rect(455, 0, 545, 200));

    b.gameObject().GetComponent<LayoutElement>()->SetFlexibleWidth(3); // a gets 1 share, b 3
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    EXPECT_NEAR(Placed(a).width, 100 + 690 * 0.25f, 0.01f);
    EXPECT_NEAR(Placed(b).width, 200 + 690 * 0.75f, 0.01f);
}

// Without size control children keep their own size and are aligned as a block.
TEST_F(LayoutGroupTest, UncontrolledChildrenAreAligned) {
    RectTransform& box = Container(1000, 300);
    HorizontalLayoutGroup& group = box.gameObject().AddComponent<HorizontalLayoutGroup>();
    group.spacing = 10;
    group.childControlWidth = group.childControlHeight = false;
    group.childForceExpandWidth = group.childForceExpandHeight = false;
    group.childAlignment = TextAnchor::MiddleCenter;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 3; ++i)
        kids.push_back(&MakeRect(box, "Fixed", 0, 0, 100, 100));
    RectTransform& hidden = MakeRect(box, "Hidden", 0, 0, 100, 100);
    hidden.gameObject().SetActive(false);
    RectTransform& ignored = MakeRect(box, "Ignored", 7, 7, 100, 100);
    ignored.gameObject().AddComponent<LayoutElement>().SetIgnoreLayout(true);
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);

    ExpectRect(*kids[0], Rect(340, 100, 100, 100));
    ExpectRect(*kids[1], Rect(450, 100, 100, 100));
    ExpectRect(*kids[2], Rect(560, 100, 100, 100));
    ExpectRect(ignored, Rect(7, 7, 100, 100));

    group.childAlignment = TextAnchor::LowerRight;
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    ExpectRect(*kids[2], Rect(900, 0, 100, 100));
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheStartCorner) {
    RectTransform& box = Container(500, 500);
    GridLayoutGroup& grid = box.gameObject().AddComponent<GridLayoutGroup>();
    grid.padding = {5, 0, 5, 0};
    grid.cellSize = {100, 50};
    grid.spacing = {10, 10};
    grid.constraint = GridConstraint::FixedColumnCount;
    grid.constraintCount = 3;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(&MakeRect(box, "Cell", 0, 0, 1, 1));
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);

    ExpectRect(*cells[0], Rect(5, 445, 100, 50));
    ExpectRect(*cells[2], Rect(225, 445, 100, 50));
    ExpectRect(*cells[3], Rect(5, 385, 100, 50));
    ExpectRect(*cells[6], Rect(5, 325, 100, 50));
    EXPECT_FLOAT_EQ(grid.preferredHeight(), 5 + 3 * 60 - 10);

    grid.startCorner = GridCorner::LowerRight; // rows fill right to left from the bottom
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    ExpectRect(*cells[0], Rect(225, 325, 100, 50));
}

// A fitter sizes its rectangle to its group's preferred size, and a rebuild in the same frame
// sees a child added in that frame.
TEST_F(LayoutGroupTest, ContentSizeFitterFollowsTheContent) {
    RectTransform& list = Container(300, 10);
    list.SetPivot({0, 1}); // grows downwards from its top edge
    list.SetAnchoredPosition({0, 1000});
    VerticalLayoutGroup& group = list.gameObject().AddComponent<VerticalLayoutGroup>();
    group.spacing = 10;
    group.childForceExpandHeight = false;
    ContentSizeFitter& fitter = list.gameObject().AddComponent<ContentSizeFitter>();
    fitter.verticalFit = FitMode::PreferredSize;
    Child(list, 50, 100);
    Child(list, 50, 100);
    RunFrames(1);
    EXPECT_FLOAT_EQ(list.rect().height, 210);
    EXPECT_FLOAT_EQ(list.rect().width, 300) << "the other axis is unconstrained";

    RectTransform& third = Child(list, 50, 40);
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    EXPECT_FLOAT_EQ(list.rect().height, 260);
    ExpectRect(third, Rect(0, 740, 300, 40));
}

// A text's preferred size is its unwrapped width and its height wrapped at its width.
TEST_F(LayoutGroupTest, FitterSizesATextToItsString) {
    RectTransform& label = Container(100, 10);
    Text& text = label.gameObject().AddComponent<Text>();
    text.SetFontSize(40);
    text.SetText("Hello");
    ContentSizeFitter& fitter = label.gameObject().AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = FitMode::PreferredSize;
    fitter.verticalFit = FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(label);
    const float oneWord = label.rect().width;
    const float oneLine = label.rect().height;
    EXPECT_GT(oneWord, 40.0f);
    EXPECT_GT(oneLine, 40.0f);

    text.SetText("Hello Hello");
    fitter.horizontalFit = FitMode::Unconstrained;
    label.SetSizeDelta({oneWord * 1.5f, label.sizeDelta().y}); // room for one word a line
    LayoutRebuilder::ForceRebuildLayoutImmediate(label);
    EXPECT_NEAR(label.rect().height, 2 * oneLine, 0.5f);
}
