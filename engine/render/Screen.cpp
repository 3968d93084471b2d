/*
 * Holds the screen's size, dots per inch, safe area, orientation and full-screen flag in one
 * shared state that setters write and getters read. Safe area and orientation are optional
 * overrides; while unset, they are derived from the size. SetSize is the one setter that raises an
 * event, and it stores the new values first so that listeners read them.
 */
#include "engine/render/Screen.h"

#include "engine/runtime/Lifecycle.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {

struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 0.0f;
    std::optional<Rect> safeArea;
    std::optional<ScreenOrientation> orientation;
    bool fullScreen = false;
    Event<> resized;
};

ScreenState& S() {
    static ScreenState state;
    return state;
}

} // namespace

int Screen::width() { return S().width; }

int Screen::height() { return S().height; }

float Screen::dpi() { return S().dpi; }

Rect Screen::safeArea() {
    if (S().safeArea)
        return *S().safeArea;
    return Rect(0.0f, 0.0f, static_cast<float>(S().width), static_cast<float>(S().height));
}

ScreenOrientation Screen::orientation() {
    if (S().orientation)
        return *S().orientation;
    return S().height >= S().width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

bool Screen::fullScreen() { return S().fullScreen; }

void Screen::SetSize(int w, int h) {
    // Clamped before the comparison, so asking for 0 by 0 on a 1 by 1 screen counts as no change
    // and raises nothing.
    w = std::max(1, w);
    h = std::max(1, h);
    ScreenState& s = S();
    if (w == s.width && h == s.height)
        return;
    s.width = w;
    s.height = h;
    // The old rectangle belonged to the old size. It is dropped before the event, so a listener
    // can set a new one and have it last.
    s.safeArea.reset();
    // The window raises this from its events: a listener's throw is logged here.
    Lifecycle::GuardRaise("Screen.resized", [&s] { s.resized.Raise(); });
}

// A comparison with NaN is false, so NaN is stored as 0, just like a negative value.
void Screen::SetDpi(float dotsPerInch) { S().dpi = dotsPerInch > 0.0f ? dotsPerInch : 0.0f; }

void Screen::SetSafeArea(const Rect& area) { S().safeArea = area; }

void Screen::SetOrientation(ScreenOrientation value) { S().orientation = value; }

void Screen::ResetOrientation() { S().orientation.reset(); }

void Screen::SetFullScreen(bool value) { S().fullScreen = value; }

Event<>& Screen::resized() { return S().resized; }

const char* Screen::OrientationName(ScreenOrientation value) {
    switch (value) {
    case ScreenOrientation::Portrait:
        return "Portrait";
    case ScreenOrientation::PortraitUpsideDown:
        return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft:
        return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
        return "LandscapeRight";
    case ScreenOrientation::AutoRotation:
        return "AutoRotation";
    }
    // Reached when an integer outside the enum was cast to it.
    return "?";
}

} // namespace engine
