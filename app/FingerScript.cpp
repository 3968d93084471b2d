/*
 * Turns the script commands `wheel` and `finger` into injected scroll and touch events, then runs
 * frames until no event is pending. Arguments are checked before anything is injected, so a
 * rejected line leaves the input as it was. The set of pressed fingers outlives a single command
 * and decides which of down, move and up is acceptable next.
 */
#include "app/FingerScript.h"

#include "engine/input/Input.h"

#include "app/ScriptError.h"
#include "app/ScriptRunner.h"

#include <set>
#include <string>

namespace {

// Fingers pressed and not yet lifted, kept between commands. Finger 0 is never in it, since the
// command refuses numbers below 1.
std::set<int>& FingersDown() {
    static std::set<int> down;
    return down;
}

// N may be negative or fractional; it becomes the vertical part of the scroll, and the horizontal
// part stays 0.
void WheelCommand(ScriptRunner& runner, const ScriptLine& line) {
    ScriptRunner::ExpectArgs(line, 1, "wheel N");
    const float notches = ScriptRunner::ReadNumber(line.args[0], "wheel");
    engine::Input::InjectMouseScroll({0.0f, notches});
    runner.DeliverInput();
}

void FingerCommand(ScriptRunner& runner, const ScriptLine& line) {
    const char* usage = "finger N down|move|up X Y";
    ScriptRunner::ExpectArgs(line, 4, usage);
    if (!runner.Input().IsTouch())
        throw ScriptError("finger: fingers exist only on a phone (--platform android or ios)");
    const int finger = ScriptRunner::ReadCount(line.args[0], "finger");
    if (finger < 1)
        throw ScriptError("finger: finger 0 is the pointer; use 'pointer down|move|up X Y' for it");
    const std::string& action = line.args[1];
    const float x = ScriptRunner::ReadNumber(line.args[2], "finger X");
    const float y = ScriptRunner::ReadNumber(line.args[3], "finger Y");
    if (!runner.Input().Contains(x, y))
        throw ScriptError("finger: (" + line.args[2] + ", " + line.args[3] + ") is outside the screen");
    // Script y counts from the top, engine y from the bottom: on a screen 800 high, (100, 200)
    // becomes (100, 600).
    const engine::Vector2 p = runner.Input().ToScreen(x, y);
    const bool down = FingersDown().count(finger) > 0;
    if (action == "down") {
        if (down)
            throw ScriptError("finger: finger " + line.args[0] + " is already down");
        engine::Input::InjectTouch(finger, engine::TouchPhase::Began, p);
        FingersDown().insert(finger);
    } else if (action == "move") {
        if (!down)
            throw ScriptError("finger: finger " + line.args[0] + " is not down");
        engine::Input::InjectTouch(finger, engine::TouchPhase::Moved, p);
    } else if (action == "up") {
        if (!down)
            throw ScriptError("finger: finger " + line.args[0] + " is not down");
        engine::Input::InjectTouch(finger, engine::TouchPhase::Ended, p);
        FingersDown().erase(finger);
    } else {
        throw ScriptError(std::string("finger: expected '") + usage + "'");
    }
    runner.DeliverInput();
}

} // namespace

void FingerScript::Install() {
    ScriptRunner::RegisterCommand("wheel", &WheelCommand);
    ScriptRunner::RegisterCommand("finger", &FingerCommand);
}
