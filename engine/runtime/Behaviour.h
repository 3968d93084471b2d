#pragma once

#include "engine/runtime/Component.h"
#include "engine/runtime/Routine.h"

#include <string>

namespace engine {

/// A component with an enabled flag and the engine's callbacks. Override the callbacks
/// as public members: only types that override a per-frame callback are kept in that
/// callback's active list.
class Behaviour : public Component {
    ENGINE_OBJECT(Behaviour, Component)

public:
    Behaviour();
    ~Behaviour() override;

    bool enabled() const { return isEnabled; }
    /// OnEnable/OnDisable run on effective changes only. Disabling keeps routines running.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Callbacks. Each call from the engine is guarded: an exception is logged and the frame goes on.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnAnimatorMove() {}
    virtual void OnAnimatorIK(int /*layerIndex*/) {}

    /// Runs the routine at once up to its first yield, then the scheduler resumes it. The
    /// routine belongs to this Behaviour: it stops when this object is destroyed or becomes
    /// inactive. Refused with an error when the object is inactive (returns a null handle).
    RoutineHandle StartCoroutine(Routine routine, const char* file = __builtin_FILE(), int line = __builtin_LINE());
    /// Stops a routine started on this Behaviour. Aimed at the running routine, it takes
    /// effect at that routine's next yield.
    void StopCoroutine(RoutineHandle routineHandle);
    void StopAllCoroutines();

    /// Calls the registered method `methodName` after `delay` seconds of game time.
    void Invoke(const std::string& methodName, float delay);
    /// Calls it after `delay`, then every `repeatRate` seconds.
    void InvokeRepeating(const std::string& methodName, float delay, float repeatRate);
    void CancelInvoke(const std::string& methodName);
    void CancelInvoke();
    bool IsInvoking(const std::string& methodName) const;

private:
    friend class Lifecycle;

    bool isEnabled = true;
    bool enableCalled = false; // OnEnable ran and OnDisable has not
    bool started = false;
    bool startQueued = false;
};

} // namespace engine
