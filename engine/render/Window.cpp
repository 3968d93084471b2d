#include "engine/render/Window.h"

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlBackend.h"
#include "engine/runtime/Runtime.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <optional>

namespace engine {
namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlBackend> backend;
    bool minimized = false;
    bool fullScreen = false;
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

void HandleWindowEvent(const SDL_WindowEvent& e) {
    WindowState& w = W();
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        SyncScreen();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!w.minimized) {
            w.minimized = true;
            Runtime::RaiseApplicationPause(true);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        if (w.minimized) {
            w.minimized = false;
            Runtime::RaiseApplicationPause(false);
        }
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
    const Uint32 flags = w.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && std::strcmp(driver, "software") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // see below
    w.renderer = SDL_CreateRenderer(w.window, -1, flags);
    if (w.renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && OnSoftwareGl()) {
        // OpenGL emulated on the CPU (llvmpipe under Xvfb) draws thousands of small sprites
        // several times slower than SDL's own software renderer.
        SDL_DestroyRenderer(w.renderer);
        w.renderer = nullptr;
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
    w.fullScreen = false;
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
    if (!PumpEvents()) {
        Runtime::RequestQuit();
        return false;
    }
    Runtime::Step();
    Present();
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

void Window::SetFullScreen(bool on) {
    WindowState& w = W();
    if (!w.window || on == w.fullScreen)
        return;
    if (SDL_SetWindowFullscreen(w.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Window: cannot change full screen: ") + SDL_GetError());
        Screen::SetFullScreen(w.fullScreen); // or every frame would try again
        return;
    }
    w.fullScreen = on;
    Screen::SetFullScreen(on);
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
