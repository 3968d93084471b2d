#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class SdlBackend;

/// The game's SDL2 window: resizable, high-DPI aware, F11 toggles full screen. The screen
/// size (Screen) follows the window's drawable size in pixels.
///
/// Frame loop of the app:
///     while (Window::PumpEvents()) { Runtime::Step(); Window::Present(); }
/// PumpEvents turns SDL events into Input events (queued for the frame's PlatformEvents
/// phase; Esc is the back key, Escape), resizes the Screen, raises application pause on
/// minimise and restore and focus on focus changes.
class Window {
public:
    /// Opens the window (width x height in window points); false after an error line when
    /// SDL has no video. The renderer is SDL's default for the driver (set
    /// SDL_RENDER_DRIVER=software to force the software renderer).
    static bool Open(int width, int height, const std::string& title);
    static bool IsOpen();
    /// Handles pending events; false once the user asked to quit (or no window is open).
    static bool PumpEvents();
    /// Draws the frame's draw list and shows it.
    static void Present();
    /// One whole frame in the window: PumpEvents, Runtime::Step, Present. False (after
    /// Runtime::RequestQuit) once the user closed the window.
    static bool RunFrame();
    static void Close();

    static void SetFullScreen(bool on);
    static bool IsFullScreen();
    /// Sets the window size in points (tests, scripts).
    static void SetSize(int width, int height);
    /// Presents with vsync (default on); benchmarks turn it off.
    static void SetVSync(bool on);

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
