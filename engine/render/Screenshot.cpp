/*
 * Turns the current draw list into a PNG file or an SDL surface. With a window open, Save leaves
 * the work to it; otherwise RenderOffscreen draws through an SdlBackend on a software renderer
 * whose target is a surface in memory. Prepare keeps these three objects and rebuilds them when
 * the size changes. The caller receives a converted copy, so later drawing does not alter pixels
 * already handed out.
 */
#include "engine/render/Screenshot.h"

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

namespace engine {
namespace {

// The software renderer and its caches live across screenshots, so a second screenshot
// rasterises no sprite or label again.
struct Offscreen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlBackend> backend;

    // The order matters: the backend frees its textures, which belong to the renderer, and the
    // renderer draws on the surface, so each goes before the thing it depends on.
    void Reset() {
        backend.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
    }
    ~Offscreen() { Reset(); }
};

Offscreen& O() {
    static Offscreen state;
    return state;
}

bool Prepare(int w, int h) {
    Offscreen& o = O();
    // A surface of the right size implies a renderer and a backend as well, because a failure
    // further down resets everything.
    if (o.surface && o.surface->w == w && o.surface->h == h)
        return true;
    o.Reset();
    o.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!o.surface) {
        Log::Error(std::string("Screenshot: cannot make an off-screen surface: ") + SDL_GetError());
        return false;
    }
    o.renderer = SDL_CreateSoftwareRenderer(o.surface);
    if (!o.renderer) {
        Log::Error(std::string("Screenshot: cannot make a software renderer: ") + SDL_GetError());
        o.Reset();
        return false;
    }
    o.backend = std::make_unique<SdlBackend>(o.renderer);
    return true;
}

} // namespace

SDL_Surface* Screenshot::RenderOffscreen() {
    Vector2 size = DrawList::ScreenSize();
    // A draw list without a usable size, as before the first frame, takes the Screen's.
    if (size.x < 1.0f || size.y < 1.0f)
        size = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (!Prepare(static_cast<int>(size.x), static_cast<int>(size.y)))
        return nullptr;
    Offscreen& o = O();
    o.backend->Draw(DrawList::Items(), DrawList::ClearColor(), size);
    // SDL may still hold queued commands; they must reach the surface before its pixels are
    // copied.
    SDL_RenderFlush(o.renderer);
    return SDL_ConvertSurfaceFormat(o.surface, SDL_PIXELFORMAT_RGBA32, 0);
}

bool Screenshot::Save(const std::string& path) {
    if (Window::IsOpen())
        return Window::SaveScreenshot(path);
    SDL_Surface* pixels = RenderOffscreen();
    if (!pixels)
        return false;
    const bool ok = IMG_SavePNG(pixels, path.c_str()) == 0;
    if (!ok)
        Log::Error("Screenshot: cannot write " + path + ": " + IMG_GetError());
    SDL_FreeSurface(pixels);
    return ok;
}

void Screenshot::Shutdown() { O().Reset(); }

} // namespace engine
