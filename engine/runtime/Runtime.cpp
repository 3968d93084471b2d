/*
 * Drives a frame as a fixed sequence of phases: each phase first runs the hooks registered for it,
 * then the engine's own scene, lifecycle or scheduler call if it has one. Hooks, the current phase
 * and the quit flag live in one state object built on first use. Callers register work by phase
 * and keep the returned token to remove it. Outside the loop, the code passes application state
 * changes to behaviours, hands destruction requests to Lifecycle and tears the runtime down.
 */
#include "engine/runtime/Runtime.h"

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

struct Hook {
    int token;
    FramePhase phase;
    std::function<void()> fn;
};

struct RuntimeState {
    std::vector<Hook> hooks;
    int nextToken = 1;
    FramePhase phase = FramePhase::PlatformEvents;
    bool quit = false;
};

RuntimeState& R() {
    static RuntimeState state;
    return state;
}

// Walks by index because a running hook may add or remove hooks, which can reallocate or shrink
// the vector. The count is read once per phase, so a hook added during Update for LateUpdate still
// runs in the same frame.
void RunHooks(FramePhase phase) {
    RuntimeState& r = R();
    r.phase = phase;
    // Hooks added during a phase run from the next frame.
    const std::size_t n = r.hooks.size();
    for (std::size_t i = 0; i < n && i < r.hooks.size(); ++i)
        if (r.hooks[i].phase == phase) {
            // The copy keeps the callable alive if the hook removes its own token while it runs.
            auto fn = r.hooks[i].fn;
            fn();
        }
}

} // namespace

// Hands out a reference so the inline setter and getter in the header reach the flag without
// seeing RuntimeState. Step and Run do not read it, so stopping is up to the caller.
bool& Runtime::quitRequested() { return R().quit; }

void Runtime::Step() {
    Time::BeginFrame();
    RunHooks(FramePhase::PlatformEvents);
    RunHooks(FramePhase::ScenePoint);
    SceneManager::ProcessSceneLoads();
    RunHooks(FramePhase::Starts);
    Lifecycle::DrainStarts();
    RunHooks(FramePhase::FixedUpdate);
    Lifecycle::RunFixedUpdate();
    RunHooks(FramePhase::UIEvents);
    RunHooks(FramePhase::Update);
    Lifecycle::RunUpdate();
    RunHooks(FramePhase::Routines);
    RoutineScheduler::RunWaiting();
    InvokeScheduler::RunDue();
    RunHooks(FramePhase::Animation);
    RunHooks(FramePhase::LateUpdate);
    Lifecycle::RunLateUpdate();
    RunHooks(FramePhase::Destruction);
    // Objects marked during the updates go before rendering; the second point below takes those
    // marked by render or end-of-frame work.
    Lifecycle::DestructionPoint();
    RunHooks(FramePhase::Render);
    RunHooks(FramePhase::EndOfFrame);
    RoutineScheduler::RunEndOfFrame();
    RunHooks(FramePhase::FinalDestruction);
    Lifecycle::DestructionPoint();
    R().phase = FramePhase::PlatformEvents;
}

void Runtime::Run(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
}

int Runtime::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    RuntimeState& r = R();
    r.hooks.push_back({r.nextToken, phase, std::move(hook)});
    // Returns the token just stored, then advances: the first hook gets 1, the next 2.
    return r.nextToken++;
}

void Runtime::RemovePhaseHook(int token) {
    auto& hooks = R().hooks;
    for (auto it = hooks.begin(); it != hooks.end(); ++it)
        if (it->token == token) {
            hooks.erase(it);
            return;
        }
}

void Runtime::RaiseApplicationPause(bool paused) {
    Lifecycle::ForEachLiveBehaviour([paused](Behaviour& b) {
        Lifecycle::Guard(b, "OnApplicationPause", [&b, paused] { b.OnApplicationPause(paused); });
    });
}

void Runtime::RaiseApplicationFocus(bool focused) {
    Lifecycle::ForEachLiveBehaviour([focused](Behaviour& b) {
        Lifecycle::Guard(b, "OnApplicationFocus", [&b, focused] { b.OnApplicationFocus(focused); });
    });
}

void Runtime::RaiseApplicationQuit() {
    Lifecycle::ForEachLiveBehaviour(
        [](Behaviour& b) { Lifecycle::Guard(b, "OnApplicationQuit", [&b] { b.OnApplicationQuit(); }); });
}

FramePhase Runtime::CurrentPhase() { return R().phase; }

const char* Runtime::PhaseName(FramePhase phase) {
    switch (phase) {
    case FramePhase::PlatformEvents:
        return "PlatformEvents";
    case FramePhase::ScenePoint:
        return "ScenePoint";
    case FramePhase::Starts:
        return "Starts";
    case FramePhase::FixedUpdate:
        return "FixedUpdate";
    case FramePhase::UIEvents:
        return "UIEvents";
    case FramePhase::Update:
        return "Update";
    case FramePhase::Routines:
        return "Routines";
    case FramePhase::Animation:
        return "Animation";
    case FramePhase::LateUpdate:
        return "LateUpdate";
    case FramePhase::Destruction:
        return "Destruction";
    case FramePhase::Render:
        return "Render";
    case FramePhase::EndOfFrame:
        return "EndOfFrame";
    case FramePhase::FinalDestruction:
        return "FinalDestruction";
    }
    return "?";
}

// Scenes go first, so a routine or delayed call started by their teardown callbacks is dropped by
// the clears that follow. Hooks and the quit flag are not reset here.
void Runtime::Shutdown() {
    SceneManager::Shutdown();
    RoutineScheduler::Clear();
    InvokeScheduler::Clear();
    Lifecycle::FreeGraveyard();
}

void Destroy(Object& obj, float delay) { Lifecycle::MarkForDestroy(obj, delay); }

void DestroyImmediate(Object& obj) {
    if (obj.IsDestroyed())
        return;
    // An Object that is neither a GameObject nor a Component is left alone.
    if (auto* go = dynamic_cast<GameObject*>(&obj))
        Lifecycle::DestroyObjects({go});
    else if (auto* c = dynamic_cast<Component*>(&obj))
        Lifecycle::DestroyComponent(*c);
}

} // namespace engine
