#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Ref.h"

#include <vector>

namespace engine {

class Camera;
class Canvas;
class Graphic;

enum class PointerButton { Left, Right, Middle };

/// One graphic hit by a UI ray cast.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;      // the canvas it was drawn in
    Ref<Camera> eventCamera; // null on overlay canvases
    int depth = 0;           // place in draw order: higher is in front
    Vector2 screenPosition{0.0f, 0.0f};
    Vector3 worldPosition{0.0f, 0.0f, 0.0f};

    bool IsValid() const { return gameObject.IsValid(); }
};

/// What every UI event carries.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used = false;
    void Use() { used = true; }
};

/// The state of one pointer (the mouse is -1, a finger its finger id), as the event system
/// tracks it between frames. Handlers receive it for the call only.
class PointerEventData : public BaseEventData {
public:
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position{0.0f, 0.0f};      // screen pixels, bottom-left origin
    Vector2 delta{0.0f, 0.0f};         // since the previous frame
    Vector2 pressPosition{0.0f, 0.0f}; // where the current press began
    Vector2 scrollDelta{0.0f, 0.0f};
    Ref<GameObject> pointerEnter;    // the front-most object under the pointer
    Ref<GameObject> pointerPress;    // the object that took the press (down handler, else click handler)
    Ref<GameObject> rawPointerPress; // the object hit when the press began
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;          // the drag handler of the current press
    std::vector<Ref<GameObject>> hovered; // objects that received pointer enter, innermost first
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true; // a drag starts only after the pointer moved the threshold
    int clickCount = 0;
    float clickTime = 0.0f; // unscaled time of the last press

    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
    /// The camera of the canvas under the pointer / under the press (null: overlay).
    const Camera* enterEventCamera() const;
    const Camera* pressEventCamera() const;
};

// Components implementing these receive the events (found with dynamic_cast). Only enabled
// Behaviours on active objects receive them.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
/// Sent every frame to the selected object (text input).
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
public:
    virtual void OnUpdateSelected(BaseEventData& eventData) = 0;
};

namespace detail {
/// An enabled Behaviour on an active object (or any other live component on one).
bool IsLiveEventHandler(const Component& c);
} // namespace detail

/// Turns the input state into UI events, at FramePhase::UIEvents of every frame (before Update).
///
/// Each pointer is ray cast against the canvases (see RaycastAll); the front-most hit is what
/// it is over. A press sends pointer down to the first object from the hit upwards that has a
/// down handler; the release sends pointer up to it, and a click when the release hits the
/// same click handler. Moving a pressed pointer past `pixelDragThreshold` starts a drag on the
/// first drag handler above the hit (begin, drag each moving frame, end at the release); a drag
/// cancels the click. The mouse (left button) is pointer -1, used when no finger touches; each
/// finger is its own pointer. A selected object (pointer down on a Selectable) gets
/// OnUpdateSelected every frame.
///
/// Every handler call is guarded: an exception is logged naming the object and the callback and
/// ends only that call (a click whose onClick throws ends that click; the frame goes on).
///
/// The dispatcher is the engine's and needs no object in the scene; an EventSystem component
/// only installs it and is what `current()` returns for code that wants one.
class EventSystem : public Behaviour {
    ENGINE_OBJECT(EventSystem, Behaviour)

public:
    EventSystem() = default;

    /// The first enabled EventSystem component on a live object; null when none.
    static EventSystem* current();

    /// Registers the UIEvents phase hook (and Input's). Idempotent; canvases call it.
    static void Install();
    /// One frame of event dispatch (what the hook runs).
    static void Process();

    /// Every raycast-target graphic under the screen point (pixels, bottom-left origin), front-most
    /// first: later siblings before earlier ones, later-drawn canvases before earlier ones. Only
    /// active, enabled graphics of canvases with a GraphicRaycaster count, not below a CanvasGroup
    /// that lets ray casts through, and inside the masks above them (outside, for cutouts).
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPosition);

    /// Whether the pointer is over a UI object (mouse -1, fingers by id), as of this frame's dispatch.
    static bool IsPointerOverGameObject(int pointerId = -1);
    /// The tracked state of a pointer; null when it is not tracked. Valid for the current call.
    static const PointerEventData* GetPointerData(int pointerId);

    static GameObject* currentSelectedGameObject();
    /// Sends deselect to the old and select to the new object. A change from inside a
    /// select or deselect handler is refused with a warning.
    static void SetSelectedGameObject(GameObject* selected);

    static int pixelDragThreshold();
    static void SetPixelDragThreshold(int pixels);

    /// Forgets every pointer and the selection (tests, scene changes).
    static void Reset();

    /// The first object from `root` upwards with a live `Handler`; null when none.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* root);
    /// Calls `call(handler)` on every live `Handler` of `target`, each guarded. True when there was one.
    template <class Handler, class Fn>
    static bool Execute(GameObject* target, const char* callback, Fn call);
    /// Execute on the first object from `root` upwards that has a `Handler`; returns it, or null.
    template <class Handler, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* root, const char* callback, Fn call);

    void Awake() override;
};

template <class Handler>
GameObject* EventSystem::GetEventHandler(GameObject* root) {
    for (GameObject* go = root; go; go = go->Parent())
        for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
            Component& c = go->GetComponentAt(i);
            if (dynamic_cast<Handler*>(&c) && detail::IsLiveEventHandler(c))
                return go;
        }
    return nullptr;
}

template <class Handler, class Fn>
bool EventSystem::Execute(GameObject* target, const char* callback, Fn call) {
    if (!target || target->IsDestroyed())
        return false;
    // Collected first: a handler may add or remove components.
    std::vector<Ref<Component>> found;
    for (std::size_t i = 0; i < target->ComponentCount(); ++i) {
        Component& c = target->GetComponentAt(i);
        if (dynamic_cast<Handler*>(&c) && detail::IsLiveEventHandler(c))
            found.push_back(Ref<Component>(c));
    }
    for (const Ref<Component>& ref : found) {
        Component* c = ref.Get();
        if (!c || !detail::IsLiveEventHandler(*c))
            continue;
        Handler* h = dynamic_cast<Handler*>(c);
        Lifecycle::Guard(*c, callback, [h, &call] { call(*h); });
    }
    return !found.empty();
}

template <class Handler, class Fn>
GameObject* EventSystem::ExecuteHierarchy(GameObject* root, const char* callback, Fn call) {
    GameObject* target = GetEventHandler<Handler>(root);
    if (target)
        Execute<Handler>(target, callback, call);
    return target;
}

} // namespace engine
