#include "engine/ui/EventSystem.h"

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"

#include "tests/engine/UIFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

class EventSystemTest : public UITest {
protected:
    Button& MakeButton(Component& parent, const std::string& name, float x, float y, float w, float h,
                       std::vector<std::string>& clicks) {
        Image& image = MakeImage(parent, name, x, y, w, h);
        Button& b = image.gameObject().AddComponent<Button>();
        b.onClick.Add([&clicks, name] { clicks.push_back(name); });
        return b;
    }

    static std::vector<std::string> HitNames(Vector2 at) {
        std::vector<std::string> out;
        for (const RaycastResult& r : EventSystem::RaycastAll(at))
            out.push_back(r.gameObject->GetName());
        return out;
    }
};

// Record the pointer events they receive, "Name:event": one takes presses and clicks, the other drags.
class ClickProbe : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    ENGINE_OBJECT(ClickProbe, Behaviour)

public:
    std::vector<std::string>* events = nullptr;
    void Record(const char* what) { events->push_back(gameObject().GetName() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Record("down"); }
    void OnPointerUp(PointerEventData&) override { Record("up"); }
    void OnPointerClick(PointerEventData&) override { Record("click"); }
};
ENGINE_REGISTER(ClickProbe) {}

class DragProbe : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    ENGINE_OBJECT(DragProbe, Behaviour)

public:
    std::vector<std::string>* events = nullptr;
    void Record(const char* what) { events->push_back(gameObject().GetName() + ":" + what); }
    void OnBeginDrag(PointerEventData&) override { Record("begin"); }
    void OnDrag(PointerEventData&) override { Record("drag"); }
    void OnEndDrag(PointerEventData&) override { Record("end"); }
};
ENGINE_REGISTER(DragProbe) {}

// Counts its Updates, to see that the frame goes on after a throwing click.
class UpdateCounter : public Behaviour {
    ENGINE_OBJECT(UpdateCounter, Behaviour)

public:
    int updates = 0;
    void Update() override { ++updates; }
};
ENGINE_REGISTER(UpdateCounter) {}

} // namespace

// The front-most target under the pointer gets the click: later siblings are in front of
// earlier ones, and a canvas with a higher sorting order in front of one with a lower.
TEST_F(EventSystemTest, ClickGoesToTheFrontMostTarget) {
    std::vector<std::string> clicks;
    Canvas& back = MakeCanvas("Back");
    Canvas& front = MakeCanvas("Front");
    back.sortingOrder = 5; // enabled first, but sorted after Front
    front.sortingOrder = -1;
    RectTransform& backRoot = *back.GetComponent<RectTransform>();
    RectTransform& frontRoot = *front.GetComponent<RectTransform>();
    MakeButton(backRoot, "Lower", 100, 100, 400, 400, clicks);
    MakeButton(backRoot, "Upper", 300, 300, 400, 400, clicks); // overlaps Lower on 300..500
    MakeButton(frontRoot, "Hidden", 0, 0, 1080, 250, clicks);  // under Back's buttons at y < 250

    EXPECT_EQ(HitNames({400, 400}), (std::vector<std::string>{"Upper", "Lower"}));
    EXPECT_EQ(HitNames({150, 200}), (std::vector<std::string>{"Lower", "Hidden"}));

    Click({400, 400});
    Click({150, 150});
    Click({50, 50});
    Click({650, 650});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Upper", "Lower", "Hidden", "Upper"}));
}

// A panel in front blocks what lies behind it; a CanvasGroup that stops blocking lets ray casts
// through it; one that stops interaction still blocks but leaves its buttons deaf.
TEST_F(EventSystemTest, CanvasGroupsBlockOrPassPointerEvents) {
    std::vector<std::string> clicks;
    Canvas& canvas = MakeCanvas();
    RectTransform& root = *canvas.GetComponent<RectTransform>();
    RectTransform& menu = MakeRect(root, "Menu", 0, 0, 1080, 1920);
    Button& play = MakeButton(menu, "Play", 440, 860, 200, 200, clicks);
    Image& overlay = MakeImage(root, "Overlay", 0, 0, 1080, 1920);
    const Vector2 at = Center(*play.GetComponent<RectTransform>());

    Click(at);
    EXPECT_TRUE(clicks.empty()) << "the overlay is in front";
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());

    CanvasGroup& overlayGroup = overlay.gameObject().AddComponent<CanvasGroup>();
    overlayGroup.blocksRaycasts = false;
    Click(at);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});

    CanvasGroup& menuGroup = menu.gameObject().AddComponent<CanvasGroup>();
    menuGroup.interactable = false;
    Click(at);
    EXPECT_EQ(clicks.size(), 1u) << "not interactable";
    EXPECT_FALSE(play.IsInteractable());
    EXPECT_EQ(HitNames(at).front(), "Play") << "still hit: it blocks what is behind";

    menuGroup.interactable = true;
    menuGroup.blocksRaycasts = false;
    EXPECT_EQ(HitNames(at), std::vector<std::string>{}) << "nothing below the menu group receives ray casts";

    // A group that ignores its parents decides alone.
    menuGroup.blocksRaycasts = true;
    menuGroup.interactable = false;
    CanvasGroup& own = play.gameObject().AddComponent<CanvasGroup>();
    own.ignoreParentGroups = true;
    EXPECT_TRUE(play.IsInteractable());
    Click(at);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Play"}));
}

// Ray casts skip graphics that do not take part: raycastTarget off, disabled, inactive, outside
// a mask, or on a canvas without a GraphicRaycaster.
TEST_F(EventSystemTest, RaycastSkipsGraphicsThatDoNotTakePart) {
    Canvas& canvas = MakeCanvas();
    Canvas& labels = MakeCanvas("Labels", 0.0f, false);
    RectTransform& root = *canvas.GetComponent<RectTransform>();
    Image& base = MakeImage(root, "Base", 0, 0, 1080, 1920);
    Image& noTarget = MakeImage(root, "NoTarget", 0, 0, 1080, 1920);
    noTarget.raycastTarget = false;
    Image& disabled = MakeImage(root, "Disabled", 0, 0, 1080, 1920);
    disabled.SetEnabled(false);
    MakeImage(root, "Inactive", 0, 0, 1080, 1920).gameObject().SetActive(false);
    Image& maskImage = MakeImage(root, "Window", 100, 100, 200, 200);
    maskImage.gameObject().AddComponent<Mask>();
    MakeImage(maskImage, "Inside", -100, -100, 1000, 1000); // larger than its mask
    MakeImage(*labels.GetComponent<RectTransform>(), "Label", 0, 0, 1080, 1920);

    EXPECT_EQ(HitNames({150, 150}), (std::vector<std::string>{"Inside", "Window", "Base"}));
    EXPECT_EQ(HitNames({500, 500}), std::vector<std::string>{"Base"}) << "outside the mask";
    base.SetEnabled(false);
    EXPECT_TRUE(HitNames({500, 500}).empty());
}

// A cutout (stencil NotEqual) under a mask is hit only outside the mask, where it is drawn.
TEST_F(EventSystemTest, CutoutIsHitOnlyOutsideItsMask) {
    Canvas& canvas = MakeCanvas();
    Image& hole = MakeImage(*canvas.GetComponent<RectTransform>(), "Hole", 400, 800, 200, 200);
    hole.gameObject().AddComponent<Mask>().showMaskGraphic = false;
    hole.raycastTarget = false;
    Image& shade = MakeImage(hole, "Shade", -400, -800, 1080, 1920);
    shade.material.SetFloat("_StencilComp", 6.0f);
    EXPECT_EQ(HitNames({100, 100}), std::vector<std::string>{"Shade"});
    EXPECT_TRUE(HitNames({500, 900}).empty()) << "the hole lets the pointer through";
}

TEST_F(EventSystemTest, PointerOverUiForMouseAndTouch) {
    Canvas& canvas = MakeCanvas();
    MakeImage(*canvas.GetComponent<RectTransform>(), "Bar", 0, 0, 1080, 200);

    Input::InjectMouseMove({500, 100});
    RunFrames(1);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(-1));
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0)) << "no finger is down";
    Input::InjectMouseMove({500, 1000});
    RunFrames(1);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());

    Input::InjectTouch(0, TouchPhase::Began, {500, 100});
    RunFrames(1);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    Input::InjectTouch(0, TouchPhase::Moved, {500, 1000});
    RunFrames(1);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));
    Input::InjectTouch(0, TouchPhase::Moved, {500, 150});
    RunFrames(1);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    Input::InjectTouch(0, TouchPhase::Ended, {500, 150});
    RunFrames(1);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0)) << "a lifted finger is over nothing";
}

// A click handler that throws is logged and ends only that click: later listeners of that
// click are skipped, the frame goes on, and the next click works.
TEST_F(EventSystemTest, ThrowingClickIsLoggedAndEndsOnlyThatClick) {
    std::vector<std::string> clicks;
    Canvas& canvas = MakeCanvas();
    RectTransform& root = *canvas.GetComponent<RectTransform>();
    Button& boom = MakeButton(root, "Boom", 0, 0, 500, 500, clicks);
    boom.onClick.RemoveAll();
    boom.onClick.Add([] { throw std::runtime_error("no such level"); });
    boom.onClick.Add([&clicks] { clicks.push_back("after the throw"); });
    MakeButton(root, "Fine", 600, 0, 400, 400, clicks);
    UpdateCounter& counter = GameObject::Create("Counter").AddComponent<UpdateCounter>();

    Click({250, 250});
    EXPECT_TRUE(log.Contains("Exception in Button.OnPointerClick on 'Boom': no such level"));
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(counter.updates, 2) << "both frames ran their Updates";

    Click({800, 200});
    EXPECT_EQ(clicks, std::vector<std::string>{"Fine"});
    EXPECT_FALSE(EventSystem::GetPointerData(-1)->pointerPress.IsValid()) << "no press is left hanging";
}

// Down and up go to the first handler above the hit; a drag past the threshold goes to the
// first drag handler above it and takes the press away: the pressed object gets its up at once
// and no click.
TEST_F(EventSystemTest, PressAndDragRouting) {
    std::vector<std::string> events;
    Canvas& canvas = MakeCanvas();
    RectTransform& list = MakeRect(*canvas.GetComponent<RectTransform>(), "List", 0, 0, 1080, 1920);
    list.gameObject().AddComponent<DragProbe>().events = &events;
    Image& row = MakeImage(list, "Row", 0, 0, 1080, 300);
    row.gameObject().AddComponent<ClickProbe>().events = &events;
    Image& icon = MakeImage(row, "Icon", 0, 0, 100, 100);

    Click(Center(*icon.GetComponent<RectTransform>()));
    EXPECT_EQ(events, (std::vector<std::string>{"Row:down", "Row:up", "Row:click"}));

    events.clear();
    Drag({500, 150}, {500, 155}, 1); // below the 10 pixel threshold: still a click
    EXPECT_EQ(events, (std::vector<std::string>{"Row:down", "Row:up", "Row:click"}));

    events.clear();
    Drag({500, 150}, {500, 450}, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"Row:down", "List:begin", "Row:up", "List:drag", "List:drag",
                                                "List:drag", "List:end"}));
}
