#pragma once

#include "engine/base/Rect.h"
#include "engine/runtime/Event.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// The screen the game draws on, in pixels (origin bottom-left, y up, as Input and Camera
/// use it). Headless the app sets it from --screen (1080x1920 by default); in a window the
/// window backend sets it from the drawable size. Tests set any value.
class Screen {
public:
    static int width();
    static int height();
    /// Dots per inch; 0 when unknown (headless, or the display does not say).
    static float dpi();
    /// The part of the screen not covered by notches and system bars; the whole screen
    /// unless set, and back to the whole screen at every size change.
    static Rect safeArea();
    /// Set explicitly, or else Portrait when height >= width and LandscapeLeft otherwise.
    static ScreenOrientation orientation();
    static bool fullScreen();

    /// Changes the size; raises `resized` when width or height changed (a listener's exception
    /// is logged, not passed on). Sizes below 1 become 1.
    static void SetSize(int width, int height);
    static void SetDpi(float dotsPerInch);
    static void SetSafeArea(const Rect& area);
    static void SetOrientation(ScreenOrientation value);
    /// Back to the orientation derived from the size.
    static void ResetOrientation();
    /// Records the state; the window backend applies it.
    static void SetFullScreen(bool value);

    /// Raised after the size changed (the new size is already in place).
    static Event<>& resized();

    static const char* OrientationName(ScreenOrientation value);
};

} // namespace engine
