/*
 * Both queries fetch the native X11 handles through SDL and question the X server directly. Builds
 * without SDL's X11 driver answer nullopt to both.
 */
#include "engine/render/WindowProbe.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace engine {

#if defined(SDL_VIDEO_DRIVER_X11)

std::optional<WindowProbe::Size> WindowProbe::RealSize(SDL_Window* window) {
    if (!window)
        return std::nullopt;
    SDL_SysWMinfo info;
    // SDL compares this version with its own before filling the struct, so it must be set before
    // the call.
    SDL_VERSION(&info.version);
    // The handles sit in a union, so info.x11 may be read only once the subsystem is known to be
    // X11; a build with X11 support can still run on another driver.
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0)
        return std::nullopt;
    return Size{attributes.width, attributes.height};
}

std::optional<bool> WindowProbe::DirectRendering(SDL_Window* window) {
    if (!window)
        return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    // One extension is enough. False is a definite no, unlike the nullopt returned above.
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error))
            return true;
    }
    return false;
}

#else

std::optional<WindowProbe::Size> WindowProbe::RealSize(SDL_Window*) { return std::nullopt; }

std::optional<bool> WindowProbe::DirectRendering(SDL_Window*) { return std::nullopt; }

#endif

} // namespace engine
