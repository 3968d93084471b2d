#include "engine/ui/LayoutPlan.h"

#include "engine/runtime/Runtime.h"
#include "engine/ui/LayoutGroup.h"

#include "tests/engine/UIFixture.h"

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
