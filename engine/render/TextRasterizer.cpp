/*
 * Turns single lines of text into white textures and keeps them for reuse. Get looks an entry up
 * by a composed key and rasterises only on a miss; EndFrame advances the frame counter that Get
 * stamps on entries and destroys those left unused too long. Calling EndFrame once per frame is
 * what gives the keep limit its meaning.
 */
#include "engine/render/TextRasterizer.h"

#include "engine/base/Log.h"
#include "engine/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

TextRasterizer::TextRasterizer(SDL_Renderer* target, int keepFrames)
    : renderer(target), keep(std::max(1, keepFrames)) {}

// Must run while the SDL renderer still exists, since destroying a renderer frees its textures as
// well.
TextRasterizer::~TextRasterizer() {
    for (auto& [key, entry] : entries)
        SDL_DestroyTexture(entry.texture);
}

const TextRasterizer::Entry* TextRasterizer::Get(std::string_view utf8, int fontSizePx, bool bold, bool italic) {
    if (utf8.empty() || fontSizePx <= 0)
        return nullptr;
    std::string key;
    key.reserve(utf8.size() + 8);
    key.append(utf8);
    // Keeps text and size apart: without it "a1" at size 2 and "a" at size 12 would both begin
    // "a12".
    key.push_back('\x1f');
    key.append(std::to_string(fontSizePx));
    key.push_back(bold ? 'b' : 'r');
    if (italic)
        key.push_back('i');
    const auto it = entries.find(key);
    if (it != entries.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    TTF_Font* font = FontCache::Get(fontSizePx, bold);
    if (!font)
        return nullptr;
    ++rasterized;
    const std::string text(utf8);
    if (italic)
        TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (italic)
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL); // the handle is shared with the measurement
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    Entry entry;
    entry.width = surface->w;
    entry.height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        Log::Error(std::string("TextRasterizer: cannot make a text texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    entry.texture = texture;
    entry.lastUsed = frame;
    // References to unordered_map elements survive a rehash, so later Get calls leave this pointer
    // valid.
    return &entries.emplace(std::move(key), entry).first->second;
}

void TextRasterizer::EndFrame() {
    ++frame;
    for (auto it = entries.begin(); it != entries.end();) {
        // With keep at 1, an entry last used in frame 5 survives the step to 6 and goes at 7.
        if (frame - it->second.lastUsed > keep) {
            SDL_DestroyTexture(it->second.texture);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
