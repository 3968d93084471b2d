#pragma once

#include <optional>

struct SDL_Window;

namespace engine {

/// Asks the windowing system what SDL does not record: the size a window really has, and
/// whether OpenGL can draw on the graphics card. Only X11 can say; elsewhere every answer
/// is "unknown" and SDL's own record holds.
class WindowProbe {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    /// The window's size in points as the X server has it (SDL sets its record to the
    /// display's size when it asks for full screen, even when no window manager obeys).
    /// None when the window is not an X11 window.
    static std::optional<Size> RealSize(SDL_Window* window);

    /// Whether the X server of `window` offers direct rendering (DRI3, DRI2 or NVIDIA's GLX),
    /// asked without loading OpenGL. Without it (Xvfb, a remote display) OpenGL is Mesa's
    /// emulation on the CPU. None when the window is not an X11 window.
    static std::optional<bool> DirectRendering(SDL_Window* window);
};

} // namespace engine
