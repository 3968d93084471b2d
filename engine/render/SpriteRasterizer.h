#pragma once

struct SDL_Surface;

namespace engine {

struct Sprite;

/// Turns a sprite into pixels: a PNG is decoded (SDL2_image); a procedural description is
/// drawn with anti-aliased edges from a signed distance to its outline, then its label is
/// drawn on top with the DejaVu font. Needs no display.
class SpriteRasterizer {
public:
    /// A new RGBA surface of the sprite's size, owned by the caller (SDL_FreeSurface); null
    /// after an error line when a PNG cannot be read. Never null for a procedural sprite.
    static SDL_Surface* Rasterize(const Sprite& sprite);
    /// Signed distance in pixels from (x, y) (pixels from the sprite's centre, y up) to the
    /// sprite's outline: negative inside.
    static float Distance(const Sprite& sprite, float x, float y);
    /// Turns the hue of every pixel of an RGBA32 surface by `hueDegrees` and scales its
    /// saturation and value (brightness) by the factors given, as an HSV sprite shader does.
    static void AdjustHsv(SDL_Surface* rgba, float hueDegrees, float saturation, float value);
    /// Procedural sprites drawn so far (tests check that the window rasterises each once).
    static int RasterizeCount();
};

} // namespace engine
