/*
 * Opens font files through SDL2_ttf on first request and keeps each handle in a process-wide map
 * keyed by clamped pixel size and weight. A request looks in the map first, then starts the
 * library if needed, then opens the file.
 */
#include "engine/render/FontCache.h"

#include "engine/base/Log.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <utility>

namespace engine {
namespace {

struct FontState {
    std::string regular = FontCache::RegularPath;
    std::string bold = FontCache::BoldPath;
    std::map<std::pair<int, bool>, TTF_Font*> open;
    bool initTried = false;
    bool initOk = false;
    bool reportedRegular = false;
    bool reportedBold = false;
};

FontState& F() {
    static FontState state;
    return state;
}

// Tries to start the library once and remembers the outcome, so a failure logs one line and later
// calls just return false.
bool EnsureInit() {
    FontState& f = F();
    if (!f.initTried) {
        f.initTried = true;
        f.initOk = TTF_WasInit() > 0 || TTF_Init() == 0;
        if (!f.initOk)
            Log::Error(std::string("FontCache: SDL2_ttf failed to start: ") + TTF_GetError());
    }
    return f.initOk;
}

} // namespace

_TTF_Font* FontCache::Get(int pixelSize, bool bold) {
    const int size = std::clamp(pixelSize, 1, 512);
    FontState& f = F();
    const auto key = std::make_pair(size, bold);
    const auto it = f.open.find(key);
    if (it != f.open.end())
        return it->second;
    if (!EnsureInit())
        return nullptr;
    const std::string& path = bold ? f.bold : f.regular;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
        // One flag per weight, not per size: a missing bold file requested at ten sizes logs once.
        bool& reported = bold ? f.reportedBold : f.reportedRegular;
        if (!reported) {
            reported = true;
            Log::Error("FontCache: cannot open the font '" + path + "' (" + TTF_GetError() +
                       "); install the fonts-dejavu-core package. Text is measured by an estimate and not drawn.");
        }
        return nullptr; // not cached: a font installed later is found
    }
    f.open.emplace(key, font);
    return font;
}

void FontCache::SetFontFiles(std::string regular, std::string bold) {
    // Keys don't include the path, so handles from the old files would otherwise still be found.
    CloseAll();
    F().regular = std::move(regular);
    F().bold = std::move(bold);
    F().reportedRegular = F().reportedBold = false;
}

// Pointers handed out by Get dangle after this.
void FontCache::CloseAll() {
    for (auto& [key, font] : F().open)
        TTF_CloseFont(font);
    F().open.clear();
}

} // namespace engine
