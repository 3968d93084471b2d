/*
 * Checks that the draw lists kept by each canvas stay correct while the object tree changes. The
 * fixture builds a small tree with a nested canvas and runs one frame, so every test starts from
 * lists that are already built. A table of changes is then applied one by one, each followed by a
 * frame and a comparison of the draw order. Further tests cover reuse in frames without changes,
 * ray casts, moves, groups and masks, and changes made while a walk is under way.
 */
#include "engine/ui/CanvasBatch.h"

#include "engine/runtime/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"

#include "tests/engine/UIFixture.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Names = std::vector<std::string>;

// Canvas
//   A
//   B
//     B1
//   C
//   N   (a nested canvas, no graphic of its own)
//     N1
class CanvasBatchTest : public UITest {
public:
    using UITest::MakeImage;
    using UITest::RunFrames;

    // The creation order sets the sibling order and with it the draw order A, B, B1, C, N1. The
    // closing frame builds the batches, so that what a test does next is a change to kept ones and
    // not part of the first build.
    void SetUp() override {
        UITest::SetUp();
        canvas = &MakeCanvas("Canvas");
        a = &MakeImage(*canvas, "A", 0, 0, 100, 100);
        b = &MakeImage(*canvas, "B", 200, 0, 100, 100);
        MakeImage(*b, "B1", 10, 10, 50, 50);
        c = &MakeImage(*canvas, "C", 400, 0, 100, 100);
        GameObject& n = GameObject::Create("N", canvas->transform());
        nested = &n.AddComponent<Canvas>();
        MakeImage(*nested, "N1", 0, 0, 10, 10);
        RunFrames(1);
    }

    // Public, like the two helpers above, because the change functions in the table are free
    // lambdas that reach the tree through a reference to the fixture.
    Canvas* canvas = nullptr;
    Canvas* nested = nullptr;
    Image* a = nullptr;
    Image* b = nullptr;
    Image* c = nullptr;
};

// One change to the starting tree and the names of the graphics expected afterwards, in draw
// order. The name also becomes the test's name.
struct BatchCase {
    const char* name;
    std::function<void(CanvasBatchTest&)> change;
    Names drawn;
};

// GoogleTest finds this by overload and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class CanvasBatchChangeTest : public CanvasBatchTest, public testing::WithParamInterface<BatchCase> {};

// Each case gets a freshly built tree, so the entries do not depend on each other. Destroying or
// deactivating the object B takes B1 with it, while removing or disabling only its Image leaves B1
// drawn. Reparenting B below C moves both behind C, yet still before N1, because N is a later
// sibling of C.
const BatchCase kChanges[] = {
    {"GraphicAddedAtTheEnd",
     [](CanvasBatchTest& t) { t.MakeImage(*t.canvas, "D", 0, 0, 10, 10); },
     {"A", "B", "B1", "C", "N1", "D"}},
    {"GraphicAddedBelowAnother",
     [](CanvasBatchTest& t) { t.MakeImage(*t.b, "B2", 0, 0, 10, 10); },
     {"A", "B", "B1", "B2", "C", "N1"}},
    {"GraphicAddedToAPlainObject",
     [](CanvasBatchTest& t) { t.nested->gameObject().AddComponent<Image>(); },
     {"A", "B", "B1", "C", "N", "N1"}},
    {"ObjectDestroyed", [](CanvasBatchTest& t) { Destroy(t.b->gameObject()); }, {"A", "C", "N1"}},
    {"ObjectDestroyedAtOnce", [](CanvasBatchTest& t) { DestroyImmediate(t.b->gameObject()); }, {"A", "C", "N1"}},
    {"GraphicComponentDestroyed", [](CanvasBatchTest& t) { Destroy(*t.b); }, {"A", "B1", "C", "N1"}},
    {"Reparented",
     [](CanvasBatchTest& t) { t.b->transform().SetParent(&t.c->transform()); },
     {"A", "C", "B", "B1", "N1"}},
    {"ReparentedOutOfTheCanvas", [](CanvasBatchTest& t) { t.b->transform().SetParent(nullptr); }, {"A", "C", "N1"}},
    {"Reordered", [](CanvasBatchTest& t) { t.c->transform().SetAsFirstSibling(); }, {"C", "A", "B", "B1", "N1"}},
    {"Deactivated", [](CanvasBatchTest& t) { t.b->gameObject().SetActive(false); }, {"A", "C", "N1"}},
    {"Reactivated",
     [](CanvasBatchTest& t) {
         // The frame in between must draw without B and B1, so that switching B on again has to
         // bring them back into a list that had lost them.
         t.b->gameObject().SetActive(false);
         t.RunFrames(1);
         t.b->gameObject().SetActive(true);
     },
     {"A", "B", "B1", "C", "N1"}},
    {"GraphicDisabled", [](CanvasBatchTest& t) { t.b->SetEnabled(false); }, {"A", "B1", "C", "N1"}},
    {"GraphicReEnabled",
     [](CanvasBatchTest& t) {
         // The same round trip for the component alone; B1 stays drawn throughout.
         t.b->SetEnabled(false);
         t.RunFrames(1);
         t.b->SetEnabled(true);
     },
     {"A", "B", "B1", "C", "N1"}},
    {"NestedCanvasDisabled", [](CanvasBatchTest& t) { t.nested->SetEnabled(false); }, {"A", "B", "B1", "C"}},
    {"NestedCanvasSortedOnItsOwn",
     [](CanvasBatchTest& t) {
         // With its own sorting, the nested canvas leaves its place after C and is ordered against
         // the root canvas, where -1 puts N1 first.
         t.nested->overrideSorting = true;
         t.nested->sortingOrder = -1;
     },
     {"N1", "A", "B", "B1", "C"}},
    {"NestedCanvasBackInItsParentsOrder",
     [](CanvasBatchTest& t) {
         // One frame is drawn with N sorted on its own, so clearing the flag has to move N1 from
         // the front back to its sibling place.
         t.nested->overrideSorting = true;
         t.nested->sortingOrder = -1;
         t.RunFrames(1);
         t.nested->overrideSorting = false;
     },
     {"A", "B", "B1", "C", "N1"}},
    {"CanvasOfItsOwnAddedToAnObject",
     [](CanvasBatchTest& t) {
         // The new canvas takes B and its child B1 out of the root's list, and order 1 draws them
         // after everything else, N1 included.
         Canvas& own = t.b->gameObject().AddComponent<Canvas>();
         own.overrideSorting = true;
         own.sortingOrder = 1;
     },
     {"A", "C", "N1", "B", "B1"}},
    {"RootCanvasDisabled", [](CanvasBatchTest& t) { t.canvas->SetEnabled(false); }, {}},
};

} // namespace

// What the kept batches draw follows every change made between frames, and keeps following it
// in the frames after.
TEST_P(CanvasBatchChangeTest, ShowsInTheNextFrame) {
    // Confirms the starting order, so that a failure below points at the change and not at the
    // setup.
    ASSERT_EQ(UiDrawOrder(), (Names{"A", "B", "B1", "C", "N1"}));
    GetParam().change(*this);
    RunFrames(1);
    EXPECT_EQ(UiDrawOrder(), GetParam().drawn);
    // The second frame catches a list that was right when rebuilt but is wrong when reused.
    RunFrames(1);
    EXPECT_EQ(UiDrawOrder(), GetParam().drawn) << "a frame with no change";
}

// GoogleTest needs these names to be unique and free of spaces and punctuation, so a new entry in
// the table has to follow that too.
INSTANTIATE_TEST_SUITE_P(Changes, CanvasBatchChangeTest, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<BatchCase>& param) { return std::string(param.param.name); });

// A frame that changes nothing reuses what each canvas draws; the event system's ray cast walks
// the same kept batches and sees the same order.
TEST_F(CanvasBatchTest, StaticFramesKeepTheBatchAndRayCastsFollowChanges) {
    const int builds = canvas->batchBuildCount();
    ASSERT_GT(builds, 0);
    // Holding the pointer over C gives the event system something to find during the three frames,
    // which must not cause a rebuild either.
    Input::InjectMouseMove(Center(*c->rectTransform()));
    RunFrames(3);
    EXPECT_EQ(canvas->batchBuildCount(), builds);

    // Cover spans x 350 to 550 and y 0 to 200, which includes C's centre at (450, 50). It is the
    // last sibling, so it lies in front and is the first hit.
    MakeImage(*canvas, "Cover", 350, 0, 200, 200);
    const std::vector<RaycastResult> hits = EventSystem::RaycastAll(Center(*c->rectTransform()));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->GetName(), "Cover");
    // No frame runs between this change and the ray cast, so the cast itself has to notice the new
    // order.
    c->transform().SetAsLastSibling();
    EXPECT_EQ(EventSystem::RaycastAll(Center(*c->rectTransform())).front().gameObject->GetName(), "C");
}

// Moves made through the Transform and size changes of a parent show in the next frame's items
// and ray casts.
TEST_F(CanvasBatchTest, MovesAndResizesShowInTheNextFrame) {
    RectTransform& stretched = MakeStretched(*b, "S");
    stretched.gameObject().AddComponent<Image>();
    RunFrames(1);
    const DrawItem before = ItemsOf("B1").at(0);
    // Taken before the move, so it still marks C's old place when the ray cast below uses it.
    const Vector2 hit = Center(*c->rectTransform());

    Transform& t = b->transform();
    t.SetLocalPosition(t.localPosition() + Vector3(50.0f, 0.0f, 0.0f));
    b->rectTransform()->SetSizeDelta({300.0f, 100.0f});
    c->transform().SetLocalPosition(c->transform().localPosition() + Vector3(0.0f, 500.0f, 0.0f));
    RunFrames(1);
    // B1 shifts by the 50 that B moved; B growing to 300 wide does not add to it.
    EXPECT_FLOAT_EQ(ItemsOf("B1").at(0).quad[0].x, before.quad[0].x + 50.0f);
    const DrawItem s = ItemsOf("S").at(0);
    EXPECT_FLOAT_EQ(s.quad[1].x - s.quad[0].x, 300.0f) << "a stretched child follows its parent's size";
    for (const RaycastResult& r : EventSystem::RaycastAll(hit))
        EXPECT_NE(r.gameObject->GetName(), "C") << "C moved away from the point";
    // At C's new centre, 500 higher, a ray cast finds something again.
    EXPECT_FALSE(EventSystem::RaycastAll(Center(*c->rectTransform())).empty());
}

// Groups, masks and their values apply in the frame after they change.
TEST_F(CanvasBatchTest, GroupsAndMasksAddedBetweenFramesApply) {
    CanvasGroup& group = b->gameObject().AddComponent<CanvasGroup>();
    group.alpha = 0.5f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(ItemsOf("B1").at(0).clipAlpha, 0.5f);
    group.alpha = 0.25f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(ItemsOf("B1").at(0).clipAlpha, 0.25f);
    // A disabled group no longer counts, so the alpha returns to 1 although the field still holds
    // 0.25.
    group.SetEnabled(false);
    RunFrames(1);
    EXPECT_FLOAT_EQ(ItemsOf("B1").at(0).clipAlpha, 1.0f);

    Mask& mask = b->gameObject().AddComponent<Mask>();
    RunFrames(1);
    EXPECT_TRUE(ItemsOf("B1").at(0).clipped);
    EXPECT_FALSE(ItemsOf("B").at(0).clipped);
    // Removes only the Image; the object, its Mask and B1 stay.
    Destroy(*b);
    RunFrames(1);
    EXPECT_FALSE(ItemsOf("B1").at(0).clipped) << "a mask without a graphic clips nothing";
    (void)mask;
}

// A graphic that switches off a later object while it is drawn hides it in the same frame.
TEST_F(CanvasBatchTest, AnObjectSwitchedOffDuringTheWalkIsSkipped) {
    // Counts objects and not just graphics: a full walk of this tree visits seven, including
    // Canvas and N. B is switched off during the visit to A, so activity has to be checked as each
    // object is reached.
    int visited = 0;
    Canvas::VisitDrawn([&](const UIDrawnObject& drawn) {
        ++visited;
        if (drawn.object.GetName() == "A")
            b->gameObject().SetActive(false);
    });
    EXPECT_EQ(visited, 5) << "Canvas, A, C, N, N1: B and B1 skipped";
}

// A visitor may start another walk (a ray cast from inside a draw): the inner walk searches the
// changed tree again, the outer one keeps the objects it started with.
TEST_F(CanvasBatchTest, AWalkInsideAWalkLeavesTheOuterWalkAlone) {
    // Late is created while the outer walk stands at A. The inner walk begins after that and
    // counts 8, while the outer one goes on through its original 7.
    int outer = 0;
    int inner = 0;
    Canvas::VisitDrawn([&](const UIDrawnObject& drawn) {
        ++outer;
        if (drawn.object.GetName() == "A") {
            MakeImage(*canvas, "Late", 0, 0, 10, 10);
            Canvas::VisitDrawn([&](const UIDrawnObject&) { ++inner; });
        }
    });
    EXPECT_EQ(outer, 7) << "Canvas, A, B, B1, C, N, N1";
    EXPECT_EQ(inner, 8) << "and Late";
    // The next frame must pick up Late even though the tree changed in the middle of a walk.
    RunFrames(1);
    EXPECT_EQ(UiDrawOrder(), (Names{"A", "B", "B1", "C", "N1", "Late"}));
}
