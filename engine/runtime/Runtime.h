#pragma once

#include <functional>
#include <string>

namespace engine {

class Object;

/// The steps of one frame, in order.
enum class FramePhase {
    PlatformEvents, // platform events, input snapshot, due service answers
    ScenePoint,     // pending scene loads and activations
    Starts,         // pending Starts, drained
    FixedUpdate,    // as many fixed steps as are due
    UIEvents,       // pointer events to the event system
    Update,
    Routines,  // routines waiting for a frame, time or a predicate; delayed calls
    Animation, // clips, animators, skeletons, their events
    LateUpdate,
    Destruction,      // first destruction point
    Render,           // layout pass and render
    EndOfFrame,       // routines waiting for the end of the frame
    FinalDestruction, // second destruction point
};

/// The frame loop. Lower layers of the engine (input, UI, animation, rendering, services)
/// add their work at a phase through hooks, so the loop never depends on them.
class Runtime {
public:
    /// Runs one frame.
    static void Step();
    /// Runs `frames` frames.
    static void Run(int frames);

    /// Adds work at a phase; hooks of one phase run in the order added. Returns a token.
    static int AddPhaseHook(FramePhase phase, std::function<void()> hook);
    static void RemovePhaseHook(int token);

    /// Application state changes, delivered to every live Behaviour (guarded).
    static void RaiseApplicationPause(bool paused);
    static void RaiseApplicationFocus(bool focused);
    static void RaiseApplicationQuit();

    static void RequestQuit() { quitRequested() = true; }
    static bool IsQuitRequested() { return quitRequested(); }

    /// The phase the frame is in (for dumps and checks).
    static FramePhase CurrentPhase();
    static const char* PhaseName(FramePhase phase);

    /// Destroys every scene and frees all objects.
    static void Shutdown();

private:
    static bool& quitRequested();
};

/// Marks `obj` (a GameObject or a component) for destruction at the next destruction point
/// (after `delay` seconds of game time). Until then it exists and lookups find it.
/// Destroying an object that is already gone does nothing.
void Destroy(Object& obj, float delay = 0.0f);
/// Destroys at once; memory of an object whose routine or callback is running is freed at
/// the next safe point.
void DestroyImmediate(Object& obj);

} // namespace engine
