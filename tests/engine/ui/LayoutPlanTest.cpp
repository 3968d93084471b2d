#include "engine/ui/LayoutPlan.h"

#include "engine/runtime/Runtime.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

#include "tests/engine/UIFixture.h"

#include <functional>
#include <vector>

using namespace engine;

namespace {

class LayoutPlanTest : public UITest {
protected:
    // A child with a LayoutElement asking for a preferred width of `width`.
    static RectTransform& Child(RectTransform& parent, const char* name, float width) {
        RectTransform& rt = MakeRect(parent, name, 0, 0, 10, 10);
        rt.gameObject().AddComponent<LayoutElement>().SetPreferredWidth(width);
        return rt;
    }
    // Left edge in canvas units (the canvas scale is 1).
    static float Left(const RectTransform& rt) { return rt.GetWorldCorners()[0].x; }
};

} // namespace

// The layout order each root canvas keeps follows groups, children and activation changed
// between frames; a frame that changes nothing keeps it.
TEST_F(LayoutPlanTest, KeptLayoutOrderFollowsChangesBetweenFrames) {
    Canvas& canvas = MakeCanvas();
    RectTransform& row = MakeRect(canvas, "Row", 0, 0, 600, 100);
    RectTransform& a = Child(row, "A", 100);
    RectTransform& b = Child(row, "B", 200);
    RunFrames(1);
    const int builds = canvas.layoutBuildCount();
    RunFrames(2);
    EXPECT_EQ(canvas.layoutBuildCount(), builds) << "a static frame keeps the layout order";

    HorizontalLayoutGroup& group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    group.childForceExpandWidth = false;
    group.childControlWidth = true;
    RunFrames(1);
    EXPECT_NEAR(Left(a), 0.0f, 0.01f);
    EXPECT_NEAR(Left(b), 100.0f, 0.01f) << "a group added after the first frame arranges its row";

    RectTransform& c = Child(row, "C", 50);
    b.transform().SetAsFirstSibling();
    RunFrames(1);
    EXPECT_NEAR(Left(b), 0.0f, 0.01f);
    EXPECT_NEAR(Left(a), 200.0f, 0.01f);
    EXPECT_NEAR(Left(c), 300.0f, 0.01f) << "an added child takes its place";

    b.gameObject().SetActive(false);
    RunFrames(1);
    EXPECT_NEAR(Left(a), 0.0f, 0.01f);
    EXPECT_NEAR(Left(c), 100.0f, 0.01f) << "a deactivated child leaves the row";

    group.SetEnabled(false);
    a.GetComponent<LayoutElement>()->SetPreferredWidth(400);
    RunFrames(1);
    EXPECT_NEAR(Left(c), 100.0f, 0.01f) << "a disabled group arranges nothing";
    group.SetEnabled(true);
    RunFrames(1);
    EXPECT_NEAR(Left(c), 400.0f, 0.01f);
}

// A layout that has settled is skipped in a frame that changes nothing, and every change it reads
// lays the tree out again in the next frame, with what a full rebuild gives.
TEST_F(LayoutPlanTest, SettledLayoutRunsAgainAfterEveryChangeItReads) {
    Canvas& canvas = MakeCanvas();
    RectTransform& row = MakeRect(canvas, "Row", 0, 0, 1000, 100);
    HorizontalLayoutGroup& group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    group.childForceExpandWidth = false;
    group.childControlWidth = true;
    group.childAlignment = TextAnchor::UpperCenter; // every width in the row moves the first left edge
    RectTransform& label = MakeRect(row, "Label", 0, 0, 10, 10);
    Text& text = label.gameObject().AddComponent<Text>();
    text.SetText("ab");
    RectTransform& b = Child(row, "B", 200);
    RectTransform& c = Child(row, "C", 50);
    const auto lefts = [&] { return std::vector<float>{Left(label), Left(b), Left(c)}; };

    struct Case {
        const char* change;
        std::function<void()> apply;
        bool moves = true; // the change moves the children (false: the layout puts them back)
    };
    GameObject* added = nullptr;
    const Case cases[] = {
        {"a text", [&] { text.SetText("abcdef"); }},
        {"a LayoutElement size", [&] { b.GetComponent<LayoutElement>()->SetPreferredWidth(300); }},
        {"the group's size",
         [&] {
             row.SetSizeDelta({800, 100});
         }},
        {"a group setting", [&] { group.spacing = 10; }},
        {"a child added", [&] { added = &Child(row, "D", 70).gameObject(); }},
        {"a child removed", [&] { Destroy(*added); }},
        {"a child deactivated", [&] { c.gameObject().SetActive(false); }},
        {"a child activated", [&] { c.gameObject().SetActive(true); }},
        {"a LayoutElement disabled", [&] { b.GetComponent<LayoutElement>()->SetEnabled(false); }},
        {"a child moved by its transform",
         [&] {
             c.transform().SetLocalPosition({5, 5, 0});
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        RunFrames(3);
        const int settled = canvas.layoutRunCount();
        RunFrames(2);
        ASSERT_EQ(canvas.layoutRunCount(), settled) << "a frame that changes nothing skips the layout";
        const std::vector<float> before = lefts();
        k.apply();
        RunFrames(1);
        EXPECT_GT(canvas.layoutRunCount(), settled);
        const std::vector<float> after = lefts();
        if (k.moves)
            EXPECT_NE(after, before);
        else
            EXPECT_EQ(after, before);
        LayoutRebuilder::ForceRebuildLayoutImmediate(row);
        EXPECT_EQ(lefts(), after) << "the frame laid the row out as a full rebuild does";
    }
}
