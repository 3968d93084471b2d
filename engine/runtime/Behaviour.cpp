/*
 * Keeps the enabled flag and forwards the rest: enable changes go to Lifecycle, coroutines to
 * RoutineScheduler and delayed calls by name to InvokeScheduler. The schedulers receive this
 * object along with a new routine or call, which ties the work to its owner.
 */
#include "engine/runtime/Behaviour.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/RoutineScheduler.h"

namespace engine {

ENGINE_REGISTER(Behaviour) {}

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
    if (isEnabled == value)
        return;
    // Stored before Lifecycle runs, so code reached from there already reads the new value through
    // enabled().
    isEnabled = value;
    gameObject().MarkTreeChanged();
    if (value)
        Lifecycle::EnableBehaviour(*this);
    else
        Lifecycle::DisableBehaviour(*this);
}

// The order matters: gameObject() throws when there is no owner, and a destroyed component stops
// before reaching it.
bool Behaviour::isActiveAndEnabled() const { return isEnabled && !IsDestroyed() && gameObject().IsLive(); }

RoutineHandle Behaviour::StartCoroutine(Routine routine, const char* file, int line) {
    // isEnabled is not tested, so a disabled behaviour on a live object can still start routines.
    if (IsDestroyed() || !gameObject().IsLive()) {
        Log::Error("Coroutine couldn't be started because the the game object '" + gameObject().GetName() +
                   "' is inactive!");
        return {};
    }
    return RoutineScheduler::Start(*this, std::move(routine), file, line);
}

void Behaviour::StopCoroutine(RoutineHandle routineHandle) { RoutineScheduler::Stop(routineHandle); }

void Behaviour::StopAllCoroutines() { RoutineScheduler::StopAll(*this); }

void Behaviour::Invoke(const std::string& methodName, float delay) {
    // The negative rate takes the place of a repeat interval, marking a single call.
    InvokeScheduler::Add(*this, methodName, delay, -1.0f);
}

void Behaviour::InvokeRepeating(const std::string& methodName, float delay, float repeatRate) {
    InvokeScheduler::Add(*this, methodName, delay, repeatRate);
}

void Behaviour::CancelInvoke(const std::string& methodName) { InvokeScheduler::Cancel(*this, methodName); }

void Behaviour::CancelInvoke() { InvokeScheduler::CancelAll(*this); }

bool Behaviour::IsInvoking(const std::string& methodName) const {
    return InvokeScheduler::IsPending(*this, methodName);
}

} // namespace engine
