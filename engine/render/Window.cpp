#include "engine/render/Window.h"

#include "engine/base/Log.h"
#include "engine/data/Prefs.h"
#include "engine/input/Input.h"
#include "engine/input/TypedText.h"
#include "engine/render/DrawList.h"
#include "engine/render/FramePacer.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlBackend.h"
#include "engine/runtime/Runtime.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace engine {
namespace {

// While minimised or hidden the loop sleeps up to this long (milliseconds) between frames.
constexpr int kBackgroundFrameMs = 100;

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlBackend> backend;
    FramePacer pacer;
    Window::SizeReader sizeReader; // null: the windowing system's (WindowProbe)
    bool minimized = false;
    bool hidden = false;
    bool fullScreen = false;
    bool borderless = false; // full screen made by hand: a borderless window over the display
    SDL_Rect windowed{};     // place and size (points) before full screen
    bool vsync = true;
};

WindowState& W() {
    static WindowState state;
    return state;
}

std::optional<KeyCode> MapKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    switch (key) {
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: // Android's back key, as SDL reports it
        return KeyCode::Escape;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_F11:
        return KeyCode::F11;
    default:
        return std::nullopt;
    }
}

// Drawable pixels per window point (2 on a high-DPI display).
Vector2 PixelScale() {
    WindowState& w = W();
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    SDL_GetRendererOutputSize(w.renderer, &pw, &ph);
    return {ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f,
            wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f};
}

// Window points (origin top-left) to screen pixels (origin bottom-left).
Vector2 ToScreen(int x, int y) {
    const Vector2 s = PixelScale();
    return {static_cast<float>(x) * s.x, static_cast<float>(Screen::height()) - static_cast<float>(y) * s.y};
}

// The window's size in points as the windowing system has it; SDL's record when it cannot say.
WindowProbe::Size RealSize() {
    WindowState& w = W();
    if (const auto real = w.sizeReader ? w.sizeReader(w.window) : WindowProbe::RealSize(w.window))
        return *real;
    WindowProbe::Size size;
    SDL_GetWindowSize(w.window, &size.width, &size.height);
    return size;
}

bool RecordIsReal() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(W().window, &ww, &wh);
    const WindowProbe::Size real = RealSize();
    return real.width == ww && real.height == wh;
}

// Brings SDL's record of the window size, and with it the renderer's output, to the size the
// window really has. They part when SDL asks for full screen and nothing obeys: SDL records the
// display's size while the window keeps its own.
void FollowRealSize() {
    WindowState& w = W();
    if (RecordIsReal())
        return;
    if (SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN) {
        // Full screen that the window does not have: SDL is told it is over.
        SDL_SetWindowFullscreen(w.window, 0);
        w.fullScreen = false;
        w.borderless = false;
        Screen::SetFullScreen(false);
    }
    const WindowProbe::Size real = RealSize();
    SDL_SetWindowSize(w.window, real.width, real.height);
}

void SyncScreen() {
    WindowState& w = W();
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(w.renderer, &pw, &ph);
    Screen::SetSize(pw, ph);
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(w.window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0)
        Screen::SetDpi(ddpi * PixelScale().x);
    else
        Screen::SetDpi(0.0f);
}

void SyncRefreshRate() {
    WindowState& w = W();
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(w.window);
    w.pacer.SetRefreshRate(display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0);
}

// Stored preferences are written when the game goes to the background: a game that is
// minimised may be ended without a quit.
void SavePrefsAtPause() {
    try {
        Prefs::SaveIfDirty();
    } catch (const std::exception& e) {
        Log::Error(std::string("Window: the preferences could not be saved at the pause: ") + e.what());
    }
}

// Minimised or hidden: the application is paused (raised once per change).
void SetBackground(bool minimized, bool hidden) {
    WindowState& w = W();
    const bool was = w.minimized || w.hidden;
    w.minimized = minimized;
    w.hidden = hidden;
    const bool paused = minimized || hidden;
    if (paused == was)
        return;
    Runtime::RaiseApplicationPause(paused);
    if (paused)
        SavePrefsAtPause();
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
    WindowState& w = W();
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        FollowRealSize();
        SyncScreen();
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        SyncRefreshRate();
        SyncScreen();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        SetBackground(true, w.hidden);
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        SetBackground(w.minimized, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        SetBackground(false, w.hidden);
        break;
    case SDL_WINDOWEVENT_SHOWN:
        SetBackground(false, false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Runtime::RaiseApplicationFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Runtime::RaiseApplicationFocus(false);
        break;
    default:
        break;
    }
}

int MouseButton(std::uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// True when the current OpenGL context is a CPU implementation (Mesa's llvmpipe or softpipe).
bool OnSoftwareGl() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(W().renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString)
        return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software"));
}

} // namespace

bool Window::Open(int width, int height, const std::string& title) {
    WindowState& w = W();
    if (w.window)
        return true;
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Touch screens drive the mouse; the game's touch path is for phones only.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Window: SDL has no video (") + SDL_GetError() +
                   "); run with --headless, or under xvfb-run without a display");
        return false;
    }
    w.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!w.window) {
        Log::Error(std::string("Window: cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool software = driver && std::strcmp(driver, "software") == 0;
    if (!driver && WindowProbe::DirectRendering(w.window) == false) {
        // OpenGL would be emulated on the CPU (llvmpipe under Xvfb): it draws thousands of
        // small sprites several times slower than SDL's software renderer, and loading it costs
        // about 100 ms and 70 MB. Ask the X server instead of trying it.
        software = true;
    }
    if (!software) {
        w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (w.renderer && !driver && OnSoftwareGl()) {
            // The X server offered direct rendering, and yet the driver is a CPU one.
            SDL_DestroyRenderer(w.renderer);
            w.renderer = nullptr;
        }
    }
    if (!w.renderer) {
        // Present the software frame with plain X11 (shared memory), not through OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w.renderer) {
        Log::Error(std::string("Window: cannot make a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(w.window);
        w.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    w.backend = std::make_unique<SdlBackend>(w.renderer);
    w.minimized = false;
    w.hidden = false;
    w.fullScreen = false;
    w.borderless = false;
    // SDL's software renderer reports vsync that it does not do: only a hardware renderer's
    // counts, and the pacer holds the frame rate to the display's either way.
    SDL_RendererInfo info;
    w.pacer.SetVSync(SDL_GetRendererInfo(w.renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE) &&
                     (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
    w.pacer.SetEnabled(w.vsync);
    SyncRefreshRate();
    SyncScreen();
    Log::Info("Window: " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) +
              " pixels, renderer " + RendererName());
    return true;
}

bool Window::IsOpen() { return W().window != nullptr; }

bool Window::PumpEvents() {
    WindowState& w = W();
    if (!w.window)
        return false;
    // The game may ask for full screen through Screen (F11 below sets both).
    if (Screen::fullScreen() != w.fullScreen)
        SetFullScreen(Screen::fullScreen());
    bool keepRunning = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            keepRunning = false;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat)
                break;
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.sym == SDLK_F11)
                SetFullScreen(!w.fullScreen);
            if (const auto key = MapKey(e.key.keysym.sym))
                Input::InjectKey(*key, down);
            break;
        }
        case SDL_TEXTINPUT:
            TypedText::Inject(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            Input::InjectMouseMove(ToScreen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = MouseButton(e.button.button);
            if (button < 0)
                break;
            Input::InjectMouseMove(ToScreen(e.button.x, e.button.y));
            Input::InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            Input::InjectMouseScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            break;
        default:
            break;
        }
    }
    return keepRunning;
}

void Window::Present() {
    WindowState& w = W();
    if (!w.window)
        return;
    w.backend->Draw(DrawList::Items(), DrawList::ClearColor(), DrawList::ScreenSize());
    SDL_RenderPresent(w.renderer);
}

bool Window::RunFrame() {
    WindowState& w = W();
    if (w.window && (w.minimized || w.hidden)) {
        // Nothing is shown: sleep until an event comes or the next background frame is due.
        SDL_WaitEventTimeout(nullptr, kBackgroundFrameMs);
    }
    if (!PumpEvents()) {
        Runtime::RequestQuit();
        return false;
    }
    Runtime::Step();
    if (w.window && !w.minimized && !w.hidden) {
        Present();
        w.pacer.Wait();
    }
    return true;
}

void Window::Close() {
    WindowState& w = W();
    if (!w.window)
        return;
    w.backend.reset();
    SDL_DestroyRenderer(w.renderer);
    SDL_DestroyWindow(w.window);
    w.renderer = nullptr;
    w.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace {

void RestoreWindowed() {
    WindowState& w = W();
    int x = 0, y = 0;
    SDL_GetWindowPosition(w.window, &x, &y);
    const WindowProbe::Size size = RealSize();
    // A window manager that left full screen has put the window back itself; setting the
    // place again would shift it by the frame's size.
    if (size.width != w.windowed.w || size.height != w.windowed.h)
        SDL_SetWindowSize(w.window, w.windowed.w, w.windowed.h);
    if (x != w.windowed.x || y != w.windowed.y)
        SDL_SetWindowPosition(w.window, w.windowed.x, w.windowed.y);
}

void EnterFullScreen() {
    WindowState& w = W();
    SDL_GetWindowPosition(w.window, &w.windowed.x, &w.windowed.y);
    const WindowProbe::Size size = RealSize();
    w.windowed.w = size.width;
    w.windowed.h = size.height;
    if (SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && RecordIsReal()) {
        w.fullScreen = true;
        return;
    }
    // Refused (no window manager, or one without full screen): SDL records the display's size
    // while the window keeps its own. Cover the display with a borderless window instead.
    SDL_SetWindowFullscreen(w.window, 0);
    SDL_Rect display{};
    const int index = SDL_GetWindowDisplayIndex(w.window);
    if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) {
        Log::Warning(std::string("Window: cannot go full screen: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowBordered(w.window, SDL_FALSE);
    SDL_SetWindowPosition(w.window, display.x, display.y);
    SDL_SetWindowSize(w.window, display.w, display.h);
    const WindowProbe::Size real = RealSize();
    if (real.width == display.w && real.height == display.h) {
        w.fullScreen = true;
        w.borderless = true;
        Log::Info("Window: the window manager refused full screen; a borderless window covers the display");
        return;
    }
    Log::Warning("Window: the window manager refused full screen; the window stays as it is");
    SDL_SetWindowBordered(w.window, SDL_TRUE);
    RestoreWindowed();
}

void LeaveFullScreen() {
    WindowState& w = W();
    if (w.borderless)
        SDL_SetWindowBordered(w.window, SDL_TRUE);
    else
        SDL_SetWindowFullscreen(w.window, 0);
    w.fullScreen = false;
    w.borderless = false;
    RestoreWindowed();
}

} // namespace

void Window::SetFullScreen(bool on) {
    WindowState& w = W();
    if (!w.window || on == w.fullScreen)
        return;
    if (on)
        EnterFullScreen();
    else
        LeaveFullScreen();
    FollowRealSize();
    Screen::SetFullScreen(w.fullScreen);
    SyncScreen();
}

bool Window::IsFullScreen() { return W().fullScreen; }

void Window::SetSize(int width, int height) {
    WindowState& w = W();
    if (!w.window)
        return;
    SDL_SetWindowSize(w.window, width, height);
    SyncScreen();
}

void Window::SetVSync(bool on) {
    WindowState& w = W();
    w.vsync = on;
    w.pacer.SetEnabled(on);
#if SDL_VERSION_ATLEAST(2, 0, 18)
    if (w.renderer)
        SDL_RenderSetVSync(w.renderer, on ? 1 : 0);
#endif
}

bool Window::SaveScreenshot(const std::string& path) {
    WindowState& w = W();
    if (!w.window)
        return false;
    w.backend->Draw(DrawList::Items(), DrawList::ClearColor(), DrawList::ScreenSize());
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(w.renderer, &pw, &ph);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    bool ok = SDL_RenderReadPixels(w.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
    if (!ok)
        Log::Error(std::string("Window: cannot read the window's pixels: ") + SDL_GetError());
    if (ok) {
        // The back buffer keeps no alpha worth saving: make every pixel opaque.
        auto* p = static_cast<std::uint8_t*>(surface->pixels);
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                p[y * surface->pitch + x * 4 + 3] = 255;
        ok = IMG_SavePNG(surface, path.c_str()) == 0;
        if (!ok)
            Log::Error("Window: cannot write " + path + ": " + IMG_GetError());
    }
    SDL_FreeSurface(surface);
    return ok;
}

void Window::SetSizeReader(SizeReader reader) { W().sizeReader = std::move(reader); }

SDL_Window* Window::NativeWindow() { return W().window; }

SDL_Renderer* Window::NativeRenderer() { return W().renderer; }

SdlBackend* Window::Backend() { return W().backend.get(); }

std::string Window::RendererName() {
    WindowState& w = W();
    SDL_RendererInfo info;
    if (!w.renderer || SDL_GetRendererInfo(w.renderer, &info) != 0)
        return "";
    return info.name;
}

} // namespace engine
