#pragma once

#include "engine/runtime/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Scene;

/// Engine-internal: callbacks, active lists, destruction. Game code uses GameObject,
/// Behaviour and Destroy instead.
class Lifecycle {
public:
    /// A component was attached to `go`: registers it and wakes it when the object is live.
    static void OnComponentAttached(Component& c);
    /// `root` became part of a live hierarchy (placed in a scene or activated): Awake and
    /// OnEnable per component, pre-order.
    static void Activate(GameObject& root);
    /// `root` stopped being active in its hierarchy: OnDisable and routines stopped.
    static void Deactivate(GameObject& root);
    static void EnableBehaviour(Behaviour& b);
    static void DisableBehaviour(Behaviour& b);

    /// Marks for destruction (delay in game time).
    static void MarkForDestroy(Object& obj, float delay);
    /// Destroys a set of objects at once: all OnDisable, then all OnDestroy, then handles
    /// released and memory moved to the graveyard.
    static void DestroyObjects(const std::vector<GameObject*>& roots);
    static void DestroyComponent(Component& c);
    /// Destroys marked objects whose delay is due, and frees the graveyard.
    static void DestructionPoint();
    static void FreeGraveyard();

    /// Frame phases.
    static void DrainStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    static void ForEachLiveBehaviour(const std::function<void(Behaviour&)>& fn);

    /// Runs a callback at an engine boundary: an exception is logged as an error naming the
    /// object and the callback, and the frame goes on.
    static void Guard(Object& target, const char* callback, const std::function<void()>& fn);
    /// Raises an event at an engine boundary: a listener's exception (which ends the raise)
    /// is logged as an error naming the event, and the frame goes on.
    static void GuardRaise(const char* eventName, const std::function<void()>& raise);

    static void Wake(Component& c);
    static void QueueStart(Behaviour& b);
    static bool IsStarted(const Behaviour& b);

    static void Bury(std::unique_ptr<GameObject> object);
    static void Bury(std::unique_ptr<Component> component);
};

} // namespace engine
