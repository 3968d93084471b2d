#pragma once

#include "engine/render/WindowProbe.h"

#include <functional>
#include <optional>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class SdlBackend;

/// The game's SDL2 window: resizable, high-DPI aware, F11 toggles full screen. The screen
/// size (Screen) follows the window's drawable size in pixels, as the windowing system really
/// has it: when full screen is refused (no window manager, or one without full screen) a
/// borderless window over the display stands in, and a second F11 puts the window back at
/// its old size and place.
///
/// Frame loop of the app: `while (Window::RunFrame()) {}`.
/// PumpEvents turns SDL events into Input events (queued for the frame's PlatformEvents
/// phase; Esc is the back key, Escape), resizes the Screen, raises application pause on
/// minimise or hide and on restore (the stored preferences are saved at the pause) and focus
/// on focus changes (nothing saved).
class Window {
public:
    /// The window's real size in points; none when the windowing system cannot say.
    using SizeReader = std::function<std::optional<WindowProbe::Size>(SDL_Window*)>;

    /// Opens the window (width x height in window points); false after an error line when
    /// SDL has no video. The renderer is SDL's default for the driver, unless the X server
    /// offers no direct rendering (then OpenGL would run on the CPU): then, as with
    /// SDL_RENDER_DRIVER=software, SDL's software renderer.
    static bool Open(int width, int height, const std::string& title);
    static bool IsOpen();
    /// Handles pending events; false once the user asked to quit (or no window is open).
    static bool PumpEvents();
    /// Draws the frame's draw list and shows it.
    static void Present();
    /// One whole frame in the window: PumpEvents, Runtime::Step, Present, then a sleep until the
    /// display's next refresh is due (vsync where the renderer has it, else the display's rate,
    /// 60 Hz when unknown). Minimised or hidden, nothing is presented and the loop sleeps up to
    /// 100 ms per frame, waking for events. False (after Runtime::RequestQuit) once the user
    /// closed the window.
    static bool RunFrame();
    static void Close();

    static void SetFullScreen(bool on);
    static bool IsFullScreen();
    /// Sets the window size in points (tests, scripts).
    static void SetSize(int width, int height);
    /// Paces frames to the display (default on); benchmarks turn it off.
    static void SetVSync(bool on);
    /// Replaces the reader of the window's real size (tests play a window manager with it);
    /// null goes back to the windowing system's.
    static void SetSizeReader(SizeReader reader);

    /// Draws the current draw list into the window's back buffer and saves it as PNG.
    static bool SaveScreenshot(const std::string& path);

    /// Valid while open; null otherwise.
    static SDL_Window* NativeWindow();
    static SDL_Renderer* NativeRenderer();
    static SdlBackend* Backend();
    /// The SDL renderer's name ("software", "opengl"...); "" when closed.
    static std::string RendererName();
};

} // namespace engine
