#include "engine/ui/ScrollRect.h"

#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"

#include "tests/engine/UIFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// A 400x500 viewport over a 400x2000 column of content, its top at the viewport's top.
class ScrollRectTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Canvas& canvas = MakeCanvas();
        Image& view = MakeImage(canvas, "View", 100, 100, 400, 500);
        view.gameObject().AddComponent<Mask>();
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        content = &MakeRect(view, "Content", 0, 0, 400, 2000);
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->content = Ref<RectTransform>(*content);
        scroll->horizontal = false;
    }

    float Top() const { return content->anchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

} // namespace

TEST_F(ScrollRectTest, DragScrollsAndClampedStopsAtTheEnds) {
    scroll->movementType = MovementType::Clamped;
    scroll->inertia = false;
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "at the top";

    // The content follows the pointer from where the drag began (the first 100 pixels of the
    // pointer's way only start the drag).
    Drag({300, 200}, {300, 500}, 3);
    EXPECT_NEAR(Top(), 200.0f, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 200.0f / 1500.0f, 1e-4f);

    Drag({300, 200}, {300, 1900}, 5); // far past the bottom end
    EXPECT_NEAR(Top(), 1500.0f, 0.01f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);

    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Top(), 750.0f, 0.01f);
}

// After a fling the content glides on and slows down; elastic content pulled past an end springs
// back.
TEST_F(ScrollRectTest, InertiaAndElasticReturn) {
    Drag({300, 200}, {300, 500}, 3);
    const float released = Top();
    RunFrames(1);
    const float v = scroll->velocity().y;
    EXPECT_GT(v, 0.0f) << "still moving up";
    RunFor(0.5f);
    const float later = Top();
    EXPECT_GT(later, released);
    EXPECT_LT(scroll->velocity().y, v) << "slowing down";
    RunFor(5.0f);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0.0f);

    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(1.0f);
    Drag({300, 500}, {300, 200}, 3); // pull the top down past its end
    EXPECT_LT(Top(), 0.0f);
    EXPECT_GT(Top(), -300.0f) << "stretched less than pulled";
    RunFor(1.0f);
    EXPECT_NEAR(Top(), 0.0f, 0.5f);
}

// A drag that starts on a button inside the list scrolls it and does not click the button.
TEST_F(ScrollRectTest, DraggingOverAButtonScrollsInsteadOfClicking) {
    int clicks = 0;
    Image& row = MakeImage(*content, "Row", 0, 1800, 400, 200);
    row.gameObject().AddComponent<Button>().onClick.Add([&clicks] { ++clicks; });
    const Vector2 at = Center(*row.rectTransform());
    Click(at);
    EXPECT_EQ(clicks, 1);
    Drag(at, at + Vector2(0, 200), 4);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(Top(), 100.0f);
}
