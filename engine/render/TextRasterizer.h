#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

/// Text textures for one SDL renderer, cached by (text, pixel size, weight). SDL2_ttf
/// rasterises on every call, so a label whose text did not change must reuse its texture:
/// the texture is white and the colour is applied as a colour modulation at draw time, so
/// a colour change costs nothing either. Entries unused for `keepFrames` frames are dropped.
class TextRasterizer {
public:
    struct Entry {
        SDL_Texture* texture = nullptr; // owned by the cache
        int width = 0;
        int height = 0;
        int lastUsed = 0;
    };

    explicit TextRasterizer(SDL_Renderer* renderer, int keepFrames = 120);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    /// The texture of one line of text; null for an empty text or a missing font. Valid
    /// until the next EndFrame. Italic is the font's synthetic slant (DejaVu Sans has no
    /// oblique face loaded), so it does not change the measured width.
    const Entry* Get(std::string_view utf8, int fontSizePx, bool bold, bool italic = false);
    /// Ages the cache by one frame and drops stale entries.
    void EndFrame();

    /// Times SDL2_ttf was asked to rasterise (a cache miss).
    int RasterizeCount() const { return rasterized; }
    std::size_t CachedCount() const { return entries.size(); }

private:
    SDL_Renderer* renderer; // not owned; outlives the cache
    int keep;
    int frame = 0;
    int rasterized = 0;
    std::unordered_map<std::string, Entry> entries;
};

} // namespace engine
