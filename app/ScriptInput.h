#pragma once

#include "engine/base/Math.h"
#include "engine/input/Input.h"

/// The driver's pointer and keys. Script coordinates are screen pixels with the origin at
/// the top-left corner, as a player sees the screen; the engine's are from the bottom-left,
/// so y is turned over here. Events are only queued: the caller runs frames to deliver them.
///
/// On a phone (`touch`), a pointer is finger 0 and the matching mouse events as well, as the
/// original engine reports a touch on a phone both ways; on the desktop it is the mouse only,
/// so `touchCount` stays 0.
class ScriptInput {
public:
    explicit ScriptInput(bool touch);

    bool IsTouch() const { return touch; }

    /// Inside the screen (engine::Screen's size), edges included.
    bool Contains(float x, float y) const;
    /// Script coordinates to engine screen coordinates.
    engine::Vector2 ToScreen(float x, float y) const;

    /// The pointer is held down (between Down and Up).
    bool IsDown() const { return down; }
    void Down(float x, float y);
    void Move(float x, float y);
    void Up(float x, float y);

    /// Queues a press: down, then up (delivered in consecutive frames).
    static void PressKey(engine::KeyCode key);

private:
    bool touch;
    bool down = false;
};
