#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

/// Saves what the player sees as a PNG: with a window open, the window's own renderer
/// draws the frame's draw list and its pixels are read back; headless, a software renderer
/// draws the list on an off-screen surface of the Screen's size (no display needed, and
/// SDL_VIDEODRIVER may be "dummy").
class Screenshot {
public:
    /// False after an error line when the file cannot be written.
    static bool Save(const std::string& path);
    /// Draws the current draw list off-screen and returns the pixels (RGBA32), owned by the
    /// caller (SDL_FreeSurface); null on failure.
    static SDL_Surface* RenderOffscreen();
    /// Frees the off-screen renderer and its texture caches.
    static void Shutdown();
};

} // namespace engine
