/*
 * Translates the driver's pointer and key actions into queued engine events. Each pointer call
 * turns y over once and, on a touch screen, queues the touch ahead of the mouse events. The held
 * flag follows Down and Up; callers consult it through IsDown, as Down and Up themselves do not
 * check it.
 */
#include "app/ScriptInput.h"

#include "engine/render/Screen.h"

using engine::Input;
using engine::TouchPhase;

ScriptInput::ScriptInput(bool touchScreen) : touch(touchScreen) {}

bool ScriptInput::Contains(float x, float y) const {
    return x >= 0.0f && y >= 0.0f && x <= static_cast<float>(engine::Screen::width()) &&
           y <= static_cast<float>(engine::Screen::height());
}

engine::Vector2 ScriptInput::ToScreen(float x, float y) const {
    return {x, static_cast<float>(engine::Screen::height()) - y};
}

void ScriptInput::Down(float x, float y) {
    const engine::Vector2 p = ToScreen(x, y);
    if (touch)
        Input::InjectTouch(0, TouchPhase::Began, p);
    Input::InjectMouseMove(p);
    Input::InjectMouseButton(0, true);
    down = true;
}

void ScriptInput::Move(float x, float y) {
    const engine::Vector2 p = ToScreen(x, y);
    // A finger that is not on the screen cannot move, so without a press only the mouse moves,
    // even on a phone.
    if (touch && down)
        Input::InjectTouch(0, TouchPhase::Moved, p);
    Input::InjectMouseMove(p);
}

void ScriptInput::Up(float x, float y) {
    const engine::Vector2 p = ToScreen(x, y);
    if (touch)
        Input::InjectTouch(0, TouchPhase::Ended, p);
    // The mouse moves first, so that the button is released at the given point and not at the
    // previous one.
    Input::InjectMouseMove(p);
    Input::InjectMouseButton(0, false);
    down = false;
}

void ScriptInput::PressKey(engine::KeyCode key) {
    Input::InjectKey(key, true);
    Input::InjectKey(key, false);
}
