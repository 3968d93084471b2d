#pragma once

#include "engine/base/Math.h"

#include <optional>
#include <string_view>

namespace engine {

/// Keys the game reads. Escape is the back key of a phone; Mouse0..Mouse2 mirror the
/// mouse buttons, so `GetKey(KeyCode::Mouse0)` equals `GetMouseButton(0)`.
// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F11,
    Mouse0, Mouse1, Mouse2,
};
// clang-format on

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen, as seen in this frame.
struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f, 0.0f};      // screen pixels, origin bottom-left
    Vector2 deltaPosition{0.0f, 0.0f}; // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

/// The input snapshot of the current frame: mouse, wheel, touches and keys.
///
/// Everything reaches it through the injection calls below (the window backend, tests and
/// the automation driver). Injected events are queued and applied in order at the frame's
/// PlatformEvents phase, so "down this frame" and "up this frame" hold for one whole frame.
/// A button, key or finger changes state at most once per frame: when a queued event would
/// change it a second time (a down and an up injected for the same frame), that event and
/// everything after it wait for the next frame. So a tap is never lost: down is seen in
/// frame N and up in frame N+1. For the same reason a pointer move queued after a button
/// change waits a frame, so the position seen with a down is the position it happened at.
///
/// Screen coordinates are pixels with the origin at the bottom-left corner and y up, as in
/// the original engine (a point at the top of a 1920-pixel-high screen has y = 1920).
class Input {
public:
    /// Registers the PlatformEvents hook that applies queued events. Idempotent.
    static void Install();

    static bool GetMouseButtonDown(int button); // pressed this frame; false for buttons other than 0..2
    static bool GetMouseButton(int button);     // held
    static bool GetMouseButtonUp(int button);   // released this frame
    /// Screen pixels, origin bottom-left; z is 0.
    static Vector3 mousePosition();
    /// Wheel movement summed over the events of this frame.
    static Vector2 mouseScrollDelta();

    /// Fingers on the screen this frame (0 on desktop: the mouse is not a touch).
    static int touchCount();
    /// Throws std::out_of_range for an index outside 0..touchCount()-1. Valid for this frame only.
    static Touch GetTouch(int index);

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// A key or mouse button went down this frame.
    static bool anyKeyDown();
    /// A key or mouse button is held.
    static bool anyKey();

    // Injection: queued, applied at the next PlatformEvents phase.
    static void InjectKey(KeyCode key, bool down);
    static void InjectMouseButton(int button, bool down); // buttons 0..2; others are ignored
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseScroll(Vector2 delta);
    /// Began adds a finger, Moved/Stationary update it, Ended/Canceled lift it (it is still
    /// listed, with that phase, in the frame it lifts).
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    /// Events still waiting for a frame.
    static int PendingEventCount();

    /// The frame's input step: starts a new snapshot and applies queued events. Called by
    /// the hook that Install registers.
    static void ApplyQueuedEvents();

    /// The key's name as written in scripts ("A", "Alpha1", "Escape").
    static const char* KeyName(KeyCode key);
    /// Exact key name, ignoring case; none for an unknown name.
    static std::optional<KeyCode> FindKey(std::string_view name);
};

} // namespace engine
