/*
 * Turns mouse and touch input into pointer, drag, scroll and selection events on UI objects.
 * Install hooks Process into the frame's UI event phase; each pointer is then ray cast against the
 * drawn graphics, and the front hit feeds the press, hover and drag steps. What must survive
 * between frames, such as the hovered chain, the pressed object and the selection, sits in one
 * static DispatchState, not in the EventSystem components. Those components serve to install the
 * hook and to answer `current`.
 */
#include "engine/ui/EventSystem.h"

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

ENGINE_REGISTER(EventSystem) {}

namespace {

struct DispatchState {
    bool installed = false;
    // Keyed by finger id, or kMousePointer for the mouse. Inserting into a std::map does not move
    // its entries, so a reference to one pointer's data stays good when another is added.
    std::map<int, PointerEventData> pointers;
    Ref<GameObject> selected;
    bool selecting = false; // inside a select/deselect handler
    int dragThreshold = 10;
    std::vector<Ref<EventSystem>> components;
};

// Built on first use, so callers do not depend on the order in which static objects are
// initialized.
DispatchState& D() {
    static DispatchState state;
    return state;
}

constexpr int kMousePointer = -1;
// In seconds of unscaled time, so slowing or pausing the game time does not change what counts as
// a double click.
constexpr float kDoubleClickTime = 0.3f;

// Finds the deepest object that is at or above both, which may be `a` or `b` itself, or null when
// they share no ancestor.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b)
        return nullptr;
    for (GameObject* x = a; x; x = x->Parent())
        for (GameObject* y = b; y; y = y->Parent())
            if (x == y)
                return x;
    return nullptr;
}

void SendExit(PointerEventData& d, GameObject* go) {
    EventSystem::Execute<IPointerExitHandler>(go, "OnPointerExit",
                                              [&d](IPointerExitHandler& h) { h.OnPointerExit(d); });
    auto& list = d.hovered;
    list.erase(std::remove_if(list.begin(), list.end(), [go](const Ref<GameObject>& r) { return r.Get() == go; }),
               list.end());
}

// Sends exit to the objects the pointer left and enter to those it reached; objects above both
// (the common root and its parents) get neither.
void HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter) {
    // Also covers an entered object that has since been destroyed: its surviving ancestors are
    // still in `hovered` and get their exit here.
    if (!newEnter || !d.pointerEnter.Get()) {
        // Iterates over a copy because SendExit erases from `d.hovered`.
        const std::vector<Ref<GameObject>> hovered = d.hovered;
        for (const Ref<GameObject>& h : hovered)
            if (GameObject* go = h.Get())
                SendExit(d, go);
        d.hovered.clear();
        if (!newEnter) {
            d.pointerEnter = nullptr;
            return;
        }
    }
    GameObject* old = d.pointerEnter.Get();
    if (old == newEnter)
        return;
    // Moving from button A to button B in the same panel stops both loops at the panel: A gets
    // exit, B gets enter. When nothing was entered before, `common` is null and the whole chain up
    // from the new object gets enter.
    GameObject* common = FindCommonRoot(old, newEnter);
    for (GameObject* t = old; t && t != common; t = t->Parent())
        SendExit(d, t);
    // Set before the enter handlers run, so they already see the new object as the entered one.
    d.pointerEnter = Ref<GameObject>(newEnter);
    for (GameObject* t = newEnter; t && t != common; t = t->Parent()) {
        EventSystem::Execute<IPointerEnterHandler>(t, "OnPointerEnter",
                                                   [&d](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
        d.hovered.push_back(Ref<GameObject>(t));
    }
}

// A press on anything other than the selected object's own select handler clears the selection. It
// does not select the new object; that is left to the handlers.
void DeselectIfSelectionChanged(GameObject* over) {
    GameObject* handler = EventSystem::GetEventHandler<ISelectHandler>(over);
    if (handler != D().selected.Get())
        EventSystem::SetSelectedGameObject(nullptr);
}

void ProcessPress(PointerEventData& d, GameObject* over, bool pressed, bool released) {
    // The press block comes before the release block, so a press and release reported in the same
    // frame still go through down, up and click in order.
    if (pressed) {
        d.eligibleForClick = true;
        d.delta = {0.0f, 0.0f};
        d.dragging = false;
        d.useDragThreshold = true;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        DeselectIfSelectionChanged(over);
        // A finger has no hover before it lands, so enter is sent here, ahead of the pointer down
        // event.
        if (d.pointerEnter.Get() != over)
            HandlePointerExitAndEnter(d, over);
        GameObject* newPressed = EventSystem::ExecuteHierarchy<IPointerDownHandler>(
            over, "OnPointerDown", [&d](IPointerDownHandler& h) { h.OnPointerDown(d); });
        // An object that handles clicks but not pointer down still has to be remembered as
        // pressed, or the release would find nothing to click.
        if (!newPressed)
            newPressed = EventSystem::GetEventHandler<IPointerClickHandler>(over);
        const float now = Time::unscaledTime();
        // Counts presses on the same object, timed from press to press. Presses at 1.0, 1.2 and
        // 1.6 seconds give counts of 1, 2 and 1, since the last gap of 0.4 is too long.
        if (newPressed && newPressed == d.lastPress.Get() && now - d.clickTime < kDoubleClickTime)
            ++d.clickCount;
        else
            d.clickCount = 1;
        d.clickTime = now;
        d.lastPress = Ref<GameObject>(newPressed);
        d.pointerPress = Ref<GameObject>(newPressed);
        d.rawPointerPress = Ref<GameObject>(over);
        // The drag target is fixed at the press, so the drag stays with it when the pointer moves
        // off the object.
        d.pointerDrag = Ref<GameObject>(EventSystem::GetEventHandler<IDragHandler>(over));
        if (GameObject* drag = d.pointerDrag.Get())
            EventSystem::Execute<IInitializePotentialDragHandler>(
                drag, "OnInitializePotentialDrag",
                [&d](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }
    if (released) {
        // Null when ProcessDrag has already handed the press over to a drag; that also rules out
        // the click below.
        GameObject* press = d.pointerPress.Get();
        EventSystem::Execute<IPointerUpHandler>(press, "OnPointerUp", [&d](IPointerUpHandler& h) { h.OnPointerUp(d); });
        GameObject* upHandler = EventSystem::GetEventHandler<IPointerClickHandler>(over);
        GameObject* drag = d.pointerDrag.Get();
        // A click needs the click handler under the pointer now to be the object that was pressed,
        // so sliding off a button before releasing cancels it. Click and drop exclude each other,
        // with the click tested first.
        if (press && press == upHandler && d.eligibleForClick)
            EventSystem::Execute<IPointerClickHandler>(press, "OnPointerClick",
                                                       [&d](IPointerClickHandler& h) { h.OnPointerClick(d); });
        else if (drag && d.dragging)
            EventSystem::ExecuteHierarchy<IDropHandler>(over, "OnDrop", [&d](IDropHandler& h) { h.OnDrop(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
        // `dragging` and `pointerDrag` are cleared after this call, so both the drop and the
        // end-drag handlers can still read them.
        if (drag && d.dragging)
            EventSystem::Execute<IEndDragHandler>(drag, "OnEndDrag", [&d](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.dragging = false;
        d.pointerDrag = nullptr;
        if (over != d.pointerEnter.Get()) {
            // Leaving everything first makes shared ancestors get exit and enter again, unlike a
            // plain move, which leaves them alone.
            HandlePointerExitAndEnter(d, nullptr);
            HandlePointerExitAndEnter(d, over);
        }
    }
}

void ProcessDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.Get();
    if (!drag || !d.IsPointerMoving())
        return;
    if (!d.dragging) {
        const Vector2 moved = d.position - d.pressPosition;
        const float threshold = static_cast<float>(D().dragThreshold);
        // Compares squared lengths to avoid a square root. With a threshold of 10, a move of (6,
        // 8) gives 36 + 64 = 100 and starts the drag, while (6, 7) gives 85 and does not.
        if (!d.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= threshold * threshold) {
            EventSystem::Execute<IBeginDragHandler>(drag, "OnBeginDrag",
                                                    [&d](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            d.dragging = true;
        }
    }
    if (!d.dragging)
        return;
    // A drag takes the press away from what was pressed: no click at the release.
    if (GameObject* press = d.pointerPress.Get(); press && press != drag) {
        // The pressed object gets its pointer up now, because clearing `pointerPress` means the
        // release will not reach it. When the dragged object is itself the pressed one, it keeps
        // the press.
        EventSystem::Execute<IPointerUpHandler>(press, "OnPointerUp", [&d](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    drag = d.pointerDrag.Get(); // a handler above may have ended it
    EventSystem::Execute<IDragHandler>(drag, "OnDrag", [&d](IDragHandler& h) { h.OnDrag(d); });
}

GameObject* Raycast(PointerEventData& d) {
    const std::vector<RaycastResult> hits = EventSystem::RaycastAll(d.position);
    // Without a hit the result is reset, so the object from the last frame does not linger as the
    // current one.
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    return d.pointerCurrentRaycast.gameObject.Get();
}

void ProcessMouse() {
    auto& pointers = D().pointers;
    // Must be checked before the indexing below, which creates the entry. A new pointer reports no
    // movement, since its stored position is not yet a real one.
    const bool fresh = pointers.find(kMousePointer) == pointers.end();
    PointerEventData& d = pointers[kMousePointer];
    d.pointerId = kMousePointer;
    d.button = PointerButton::Left;
    const Vector3 mp = Input::mousePosition();
    const Vector2 pos(mp.x, mp.y);
    d.delta = fresh ? Vector2(0.0f, 0.0f) : pos - d.position;
    d.position = pos;
    d.scrollDelta = Input::mouseScrollDelta();
    GameObject* over = Raycast(d);
    ProcessPress(d, over, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
    // Runs every frame, not just on presses, because the mouse hovers without a button held and
    // objects can move beneath it.
    HandlePointerExitAndEnter(d, over);
    ProcessDrag(d);
    if (d.scrollDelta.x != 0.0f || d.scrollDelta.y != 0.0f) {
        GameObject* handler = EventSystem::GetEventHandler<IScrollHandler>(over);
        EventSystem::ExecuteHierarchy<IScrollHandler>(handler, "OnScroll", [&d](IScrollHandler& h) { h.OnScroll(d); });
    }
}

void ProcessTouch(const Touch& touch) {
    auto& pointers = D().pointers;
    const bool fresh = pointers.find(touch.fingerId) == pointers.end();
    PointerEventData& d = pointers[touch.fingerId];
    d.pointerId = touch.fingerId;
    d.button = PointerButton::Left;
    d.delta = fresh ? Vector2(0.0f, 0.0f) : touch.position - d.position;
    d.position = touch.position;
    GameObject* over = Raycast(d);
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    // A finger with no stored data counts as a press even if its phase is not Began, for example
    // one still held down after Reset.
    ProcessPress(d, over, touch.phase == TouchPhase::Began || fresh, released);
    if (!released) {
        HandlePointerExitAndEnter(d, over);
        ProcessDrag(d);
        return;
    }
    // A lifted finger is gone: nothing is under it any more.
    HandlePointerExitAndEnter(d, nullptr);
    // Erased so that the next touch with the same finger id starts from clean data, with no old
    // position or press.
    pointers.erase(touch.fingerId);
}

} // namespace

namespace detail {

// A Behaviour must itself be enabled as well as active; other components have no enabled state to
// ask here, so their object's activity decides.
bool IsLiveEventHandler(const Component& c) {
    if (c.IsDestroyed())
        return false;
    if (const auto* b = dynamic_cast<const Behaviour*>(&c))
        return b->isActiveAndEnabled();
    return c.gameObject().activeInHierarchy();
}

} // namespace detail

const Camera* PointerEventData::enterEventCamera() const { return pointerCurrentRaycast.eventCamera.Get(); }

const Camera* PointerEventData::pressEventCamera() const { return pointerPressRaycast.eventCamera.Get(); }

// The first active one in the order they awoke. References to destroyed components stay in the
// list and are skipped.
EventSystem* EventSystem::current() {
    for (const Ref<EventSystem>& r : D().components)
        if (EventSystem* e = r.Get(); e && e->isActiveAndEnabled())
            return e;
    return nullptr;
}

void EventSystem::Awake() {
    Install();
    D().components.push_back(Ref<EventSystem>(this));
}

void EventSystem::Install() {
    DispatchState& s = D();
    // Every EventSystem that awakes calls Install, and a second hook would process each frame's
    // input twice.
    if (s.installed)
        return;
    s.installed = true;
    Input::Install();
    Runtime::AddPhaseHook(FramePhase::UIEvents, &EventSystem::Process);
}

void EventSystem::Process() {
    // Comes first so that the ray casts below test against updated canvases.
    Canvas::UpdateRootCanvases();
    // While there is any touch the mouse is not processed, so a platform that reports a finger as
    // both does not send its events twice.
    if (Input::touchCount() > 0) {
        for (int i = 0; i < Input::touchCount(); ++i)
            ProcessTouch(Input::GetTouch(i));
    } else {
        ProcessMouse();
    }
    // Read after the pointers are processed, so a selection changed by this frame's press takes
    // effect at once.
    if (GameObject* selected = D().selected.Get())
        Execute<IUpdateSelectedHandler>(selected, "OnUpdateSelected", [](IUpdateSelectedHandler& h) {
            BaseEventData data;
            h.OnUpdateSelected(data);
        });
}

// Visits the graphics in draw order and reverses the hits at the end, so the one drawn last, in
// front, comes first. `depth` counts each visited object, including those that cannot be hit, and
// graphics on one object share it.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) {
    std::vector<RaycastResult> hits;
    int depth = 0;
    // The point's ray is made once per event camera (the walk meets a canvas's objects one after
    // another); nothing a raycast runs moves a camera.
    bool rayMade = false;
    const Camera* rayCamera = nullptr;
    Ray ray;
    Canvas::VisitDrawn([&](const UIDrawnObject& drawn) {
        ++depth;
        const UIContext& ctx = drawn.context;
        if (!ctx.raycaster || !ctx.blocksRaycasts)
            return;
        // `rayMade` is needed because the camera can be null: comparing cameras alone would take
        // the initial null for a ray already made.
        if (!rayMade || rayCamera != ctx.camera) {
            ray = RectTransformUtility::ScreenPointToRay(ctx.camera, screenPosition);
            rayCamera = ctx.camera;
            rayMade = true;
        }
        for (const Ref<Graphic>& ref : drawn.graphics) {
            Graphic* g = ref.Get();
            if (!g || !g->raycastTarget)
                continue;
            // The masks first: a point outside a scroll view's mask skips its graphics at once.
            if (ctx.clipped) {
                const bool inside = ctx.clip.Contains(screenPosition);
                // A graphic with NotEqual shows outside the mask, so its test is inverted: it is
                // skipped when the point is inside, and an ordinary graphic when the point is
                // outside.
                const bool cutout = g->stencilComparison() == CompareFunction::NotEqual;
                if (inside == cutout)
                    continue;
            }
            if (!g->isActiveAndEnabled())
                continue;
            if (!g->Raycast(screenPosition, ctx.camera, ray))
                continue;
            RaycastResult r;
            r.gameObject = Ref<GameObject>(drawn.object);
            r.graphic = Ref<Graphic>(g);
            r.canvas = Ref<Canvas>(ctx.canvas);
            r.eventCamera = Ref<Camera>(const_cast<Camera*>(ctx.camera));
            r.depth = depth;
            r.screenPosition = screenPosition;
            if (const RectTransform* rt = g->rectTransform())
                RectTransformUtility::RayToWorldPointInRectangle(*rt, ray, r.worldPosition);
            hits.push_back(r);
        }
    });
    std::reverse(hits.begin(), hits.end());
    return hits;
}

// False for a pointer that is unknown, and so for a finger that has lifted, since its data is
// erased.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
    const auto& pointers = D().pointers;
    const auto it = pointers.find(pointerId);
    return it != pointers.end() && it->second.pointerEnter.IsValid();
}

// The pointer refers to data owned by the map. A finger's entry goes away when it lifts, so do not
// keep the result across frames.
const PointerEventData* EventSystem::GetPointerData(int pointerId) {
    const auto& pointers = D().pointers;
    const auto it = pointers.find(pointerId);
    return it == pointers.end() ? nullptr : &it->second;
}

GameObject* EventSystem::currentSelectedGameObject() { return D().selected.Get(); }

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    DispatchState& s = D();
    if (s.selecting) {
        Log::Warning("EventSystem: the selection was changed from inside a select or deselect handler; "
                     "change it after the handler returns instead.");
        return;
    }
    GameObject* old = s.selected.Get();
    if (old == selected)
        return;
    s.selecting = true;
    BaseEventData data;
    // The old object is told while it is still the current selection, and the new one after it has
    // become so. `selecting` stays set through both calls, so a handler cannot start a nested
    // change and leave the order of events mixed up.
    Execute<IDeselectHandler>(old, "OnDeselect", [&data](IDeselectHandler& h) { h.OnDeselect(data); });
    s.selected = Ref<GameObject>(selected);
    Execute<ISelectHandler>(selected, "OnSelect", [&data](ISelectHandler& h) { h.OnSelect(data); });
    s.selecting = false;
}

int EventSystem::pixelDragThreshold() { return D().dragThreshold; }

// Negative values become 0, which lets a drag begin with the first movement.
void EventSystem::SetPixelDragThreshold(int pixels) { D().dragThreshold = std::max(0, pixels); }

// Drops pointers and selection without sending exit, up or deselect events. The hook, the
// registered components and the drag threshold stay as they are.
void EventSystem::Reset() {
    DispatchState& s = D();
    s.pointers.clear();
    s.selected = nullptr;
    s.selecting = false;
}

} // namespace engine
