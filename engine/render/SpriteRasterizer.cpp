/*
 * Turns a sprite into an RGBA surface, either by decoding its PNG or by evaluating its shape at
 * every pixel centre. Each shape is a signed distance in pixels, negative inside, and the edge
 * smoothing and the outline are both derived from that number. Polygon shapes come from `Outline`
 * and `PolygonDistance`, boxes and ellipses from closed formulas in `Distance`, and the board
 * frame takes a path of its own through `FrameBand`. Coordinates have their origin at the sprite's
 * centre with y up, while surface rows run down. The label is blended on last, and `AdjustHsv`
 * recolours a finished surface in place.
 */
#include "engine/render/SpriteRasterizer.h"

#include "engine/base/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Counts procedural drawings only; Rasterize returns for a PNG before it gets here.
int& Counter() {
    static int count = 0;
    return count;
}

// Exact signed distance to a closed polygon (convex or not), negative inside.
float PolygonDistance(const std::vector<Vector2>& v, Vector2 p) {
    // Holds the squared distance until the end, which needs one square root for the whole polygon.
    // The list must have at least one point.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vector2 e = v[j] - v[i];
        const Vector2 w = p - v[i];
        const float ee = glm::dot(e, e);
        // How far along the edge the nearest point lies, held to 0..1 so that it stays between the
        // two corners. An edge of length zero counts as its corner, which avoids a division by
        // zero.
        const float h = ee > 0.0f ? Mathf::Clamp01(glm::dot(w, e) / ee) : 0.0f;
        const Vector2 b = w - e * h;
        d = std::min(d, glm::dot(b, b));
        // Flips the sign at each edge that a horizontal ray from the point crosses; an odd number
        // of crossings means inside. One end is tested with >= and the other with <, so a corner
        // shared by two edges is not counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            s = -s;
    }
    return s * std::sqrt(d);
}

// Measures to a box shrunk by r and then takes r off again, which rounds the corners. With hx 50,
// hy 30 and r 10, the point (50, 0) gives qx 10 and qy -20, so 10 + 0 - 10 = 0, on the edge; the
// centre gives 0 - 20 - 10 = -30.
float RoundedBoxDistance(Vector2 p, float hx, float hy, float r) {
    // A radius above a half side would turn the inner box inside out.
    r = std::min({r, hx, hy});
    const float qx = std::fabs(p.x) - (hx - r), qy = std::fabs(p.y) - (hy - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

std::vector<Vector2> RegularPolygon(int n, float hx, float hy, float startDeg) {
    std::vector<Vector2> out;
    for (int i = 0; i < n; ++i) {
        const float a = (startDeg + 360.0f * static_cast<float>(i) / static_cast<float>(n)) * Mathf::Deg2Rad;
        out.emplace_back(std::cos(a) * hx, std::sin(a) * hy);
    }
    return out;
}

// Corner points for the shapes that are polygons. The empty list is the sign for Rasterize to ask
// Distance instead.
std::vector<Vector2> Outline(const SpriteStyle& st, float hx, float hy) {
    switch (st.shape) {
    case SpriteShape::Diamond:
        return {{0.0f, hy}, {hx, 0.0f}, {0.0f, -hy}, {-hx, 0.0f}};
    case SpriteShape::Hexagon:
        // A corner points straight up. The side corners lie at 30 degrees, so the shape spans
        // about 87% of the width.
        return RegularPolygon(6, hx, hy, 90.0f);
    case SpriteShape::Octagon:
        // Half a step of turn puts flat sides at the top, bottom, left and right, at about 92% of
        // the half size.
        return RegularPolygon(8, hx, hy, 22.5f);
    case SpriteShape::Triangle: {
        // Pointing up, centred on its box so that it fills the sprite.
        return {{0.0f, hy}, {hx, -hy}, {-hx, -hy}};
    }
    case SpriteShape::Star: {
        std::vector<Vector2> out;
        const int n = std::max(3, st.points);
        // Outer and inner corners alternate, 180 / n degrees apart: 36 degrees for five points,
        // beginning with an outer one at the top.
        for (int i = 0; i < 2 * n; ++i) {
            const float a = (90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(n)) * Mathf::Deg2Rad;
            const float k = (i % 2 == 0) ? 1.0f : st.innerRatio;
            out.emplace_back(std::cos(a) * hx * k, std::sin(a) * hy * k);
        }
        // The points reach the top but not the bottom: stretch the star to fill its box.
        float lo = out[0].y, hi = out[0].y;
        for (const Vector2& p : out) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        // For five points the lowest corners are at -0.809 hy and the top at hy, a height of 1.809
        // hy. The factor is then 2 / 1.809, about 1.106, applied after the middle has been moved
        // to 0.
        const float k = hi > lo ? 2.0f * hy / (hi - lo) : 1.0f;
        for (Vector2& p : out)
            p.y = (p.y - (hi + lo) * 0.5f) * k;
        return out;
    }
    case SpriteShape::Heart: {
        std::vector<Vector2> out;
        for (int i = 0; i < 96; ++i) {
            const float t = 2.0f * Mathf::PI * static_cast<float>(i) / 96.0f;
            const float x = 16.0f * std::pow(std::sin(t), 3.0f);
            const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
            // The curve's x runs over -16..16 and its y from -17 to just under 12. Adding 2.5 and
            // dividing by 14.5 brings y to about -1..1, so the heart fills its box.
            out.emplace_back(x / 16.0f * hx, (y + 2.5f) / 14.5f * hy);
        }
        return out;
    }
    default:
        return {};
    }
}

// Turning the sample point spares turning the shape: at 90 degrees the sample (0, 10) is looked up
// at (10, 0) of the unturned shape.
Vector2 Rotate(Vector2 p, float degrees) {
    if (degrees == 0.0f)
        return p;
    const float a = -degrees * Mathf::Deg2Rad; // rotate the sample point the other way
    const float c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Board frame atlas (see SpriteShape::FrameAtlas): the distance outward from the board edge
// at a point, in tiles (0 at the board edge, 1 at the outer edge); below 0 inside the board,
// above 1 outside the band. (x, y) are pixels from the sprite's centre, y up.
float FrameBand(const Sprite& sprite, float x, float y) {
    const float w = static_cast<float>(std::max(1, sprite.width)), h = static_cast<float>(std::max(1, sprite.height));
    const float tileW = w / 5.0f, tileH = h / 3.0f;
    const float px = x + w * 0.5f, down = h * 0.5f - y;
    // The clamp keeps a point on or past the sprite's border in the nearest tile, since a point on
    // the right edge would otherwise give column 5.
    const float col = std::clamp(std::floor(px / tileW), 0.0f, 4.0f);
    const float row = std::clamp(std::floor(down / tileH), 0.0f, 2.0f);
    const float u = px / tileW - col, v = 1.0f - (down / tileH - row); // inside the tile, v up
    if (col <= 2.0f) {
        // The ring: distance to the centre tile, which stands for the board.
        const float X = col + u, Y = (2.0f - row) + v;
        // X and Y run over 0..3 across the ring, with the centre tile at 1..2. The point (2.5,
        // 1.5) gives dx 0.5 and dy 0, halfway through the band. In a corner tile both count, so
        // the band bends as a quarter circle.
        const float dx = std::max({1.0f - X, 0.0f, X - 2.0f}), dy = std::max({1.0f - Y, 0.0f, Y - 2.0f});
        // Inside the centre tile the distance to its nearest side is returned as a negative
        // number, -0.5 in the middle.
        if (dx == 0.0f && dy == 0.0f)
            return -std::min({X - 1.0f, 2.0f - X, Y - 1.0f, 2.0f - Y});
        return std::hypot(dx, dy);
    }
    if (row >= 2.0f)
        return 2.0f; // the unused tiles
    // Concave corners: the board lies all around the 2 x 2 block.
    const float X = (col - 3.0f) + u, Y = (1.0f - row) + v;
    // Here the board edge is the rim of the block, so the value grows inwards from 0 to 1 at the
    // block's centre: X 0.25 with Y 1 gives 0.25.
    return std::min({X, 2.0f - X, Y, 2.0f - Y});
}

// Pixels of the frame atlas: the band with its gradient, the outline along the outer edge.
void RasterizeFrameAtlas(const Sprite& sprite, SDL_Surface* surface) {
    const SpriteStyle& st = sprite.style;
    const int w = surface->w, h = surface->h;
    // Converts distances in tiles to pixels. The shorter side is used when tiles are not square.
    const float tile = std::min(static_cast<float>(w) / 5.0f, static_cast<float>(h) / 3.0f);
    const float ow = std::max(0.0f, st.outlineWidth);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            const float x = static_cast<float>(px) + 0.5f - static_cast<float>(w) * 0.5f;
            const float y = static_cast<float>(h) * 0.5f - (static_cast<float>(py) + 0.5f);
            const float d = FrameBand(sprite, x, y);
            std::uint8_t* out = pixels + py * surface->pitch + px * 4;
            // The board side is cut hard at 0, while the outer edge fades over one pixel. With a
            // tile of 20 pixels, d = 1 gives half coverage and d = 1.025 none.
            const float coverage = d < 0.0f ? 0.0f : Mathf::Clamp01(0.5f - (d - 1.0f) * tile);
            if (coverage <= 0.0f) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // The gradient follows the band from board edge to outer edge, not the height of the
            // sprite.
            Color c = Color::Lerp(st.fill, st.fillBottom, Mathf::Clamp01(d));
            if (ow > 0.0f)
                c = Color::Lerp(c, st.outline, Mathf::Clamp01(d * tile - (tile - ow) + 0.5f));
            out[0] = ToByte(c.r);
            out[1] = ToByte(c.g);
            out[2] = ToByte(c.b);
            out[3] = ToByte(c.a * coverage);
        }
    }
}

// Draws `label` centred, blended over the pixels.
void DrawLabel(const Sprite& sprite, SDL_Surface* surface) {
    const SpriteStyle& st = sprite.style;
    if (st.label.empty())
        return;
    const float w = static_cast<float>(sprite.width), h = static_cast<float>(sprite.height);
    int size = st.labelSize > 0.0f ? static_cast<int>(st.labelSize) : static_cast<int>(h * 0.55f);
    TTF_Font* font = nullptr;
    int tw = 0, th = 0;
    // Shrink until the label fits 84% of the width.
    for (; size >= 6; size = size * 9 / 10) {
        font = FontCache::Get(size, st.labelBold);
        if (!font)
            return;
        if (TTF_SizeUTF8(font, st.label.c_str(), &tw, &th) != 0)
            return;
        // A given label size is taken at the first pass, however wide the text. An automatic one
        // shrinks by a tenth each time, such as 55, 49, 44. If no size fits, the last one tried is
        // used and the copy below clips it.
        if (static_cast<float>(tw) <= w * 0.84f || st.labelSize > 0.0f)
            break;
    }
    // Rendered in white because only the alpha of the glyphs is used; the colour comes from
    // `labelColor` in the blend.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, st.label.c_str(), white);
    if (!text)
        return;
    // In this format the bytes lie in memory as R, G, B, A on every machine, which the indexing by
    // 0..3 below depends on.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(text);
    if (!argb)
        return;
    // Negative when the text is larger than the sprite; the bounds tests in the loops then skip
    // what sticks out.
    const int ox = (sprite.width - argb->w) / 2, oy = (sprite.height - argb->h) / 2;
    auto* dst = static_cast<std::uint8_t*>(surface->pixels);
    const auto* src = static_cast<const std::uint8_t*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y) {
        const int dy = oy + y;
        if (dy < 0 || dy >= surface->h)
            continue;
        for (int x = 0; x < argb->w; ++x) {
            const int dx = ox + x;
            if (dx < 0 || dx >= surface->w)
                continue;
            const std::uint8_t* s = src + y * argb->pitch + x * 4;
            std::uint8_t* d = dst + dy * surface->pitch + dx * 4;
            const float a = static_cast<float>(s[3]) / 255.0f * st.labelColor.a;
            if (a <= 0.0f)
                continue;
            const float da = static_cast<float>(d[3]) / 255.0f;
            // Ordinary "over" blending for colours that are not multiplied by their alpha, hence
            // the division by `oa` below. White at a = 0.5 over opaque black gives oa = 1 and a
            // colour of 0.5, stored as 128.
            const float oa = a + da * (1.0f - a);
            const float lc[3] = {st.labelColor.r, st.labelColor.g, st.labelColor.b};
            for (int k = 0; k < 3; ++k) {
                const float dc = static_cast<float>(d[k]) / 255.0f;
                d[k] = ToByte(oa > 0.0f ? (lc[k] * a + dc * da * (1.0f - a)) / oa : 0.0f);
            }
            d[3] = ToByte(oa);
        }
    }
    SDL_FreeSurface(argb);
}

} // namespace

float SpriteRasterizer::Distance(const Sprite& sprite, float x, float y) {
    const SpriteStyle& st = sprite.style;
    // A large inset could make the half size zero or negative; the floor of 0.5 keeps a shape and
    // the divisions for the circle valid.
    const float hx = std::max(0.5f, static_cast<float>(sprite.width) * 0.5f - st.inset);
    const float hy = std::max(0.5f, static_cast<float>(sprite.height) * 0.5f - st.inset);
    const Vector2 p = Rotate({x, y}, st.rotation);
    switch (st.shape) {
    case SpriteShape::FrameAtlas: {
        // Inside the band from the board edge (0) to the outer edge (1), in pixels of a tile.
        const float tile = std::min(static_cast<float>(sprite.width) / 5.0f, static_cast<float>(sprite.height) / 3.0f);
        // Uses x and y as given, so neither rotation nor inset affects the frame.
        const float d = FrameBand(sprite, x, y);
        // Negative within the band and positive on both sides of it: with a tile of 20, d = 0.5
        // gives -10 and d = 1.5 gives 10.
        return std::max(-d, d - 1.0f) * tile;
    }
    case SpriteShape::Rect:
        return RoundedBoxDistance(p, hx, hy, 0.0f);
    case SpriteShape::RoundedRect:
        return RoundedBoxDistance(p, hx, hy, st.cornerRadius);
    case SpriteShape::Capsule:
        // The radius is the whole shorter half side, which makes the ends round; `cornerRadius` is
        // not read for this shape.
        return RoundedBoxDistance(p, hx, hy, std::min(hx, hy));
    case SpriteShape::Circle: {
        // An ellipse in a non-square sprite: distance in the scaled space, scaled back.
        const float r = std::min(hx, hy);
        // With hx 50 and hy 25, the point (50, 0) becomes (25, 0) and lies on the edge. The result
        // is a true pixel distance only for equal sides: (52, 0) gives 1, not 2, so edges look
        // softer along the longer axis.
        const Vector2 q(p.x * r / hx, p.y * r / hy);
        return glm::length(q) - r;
    }
    default: {
        const std::vector<Vector2> outline = Outline(st, hx, hy);
        return PolygonDistance(outline, p);
    }
    }
}

// The surface is handed to the caller, who has to free it. For a PNG the style is not applied, and
// a failed read is logged and returns null.
SDL_Surface* SpriteRasterizer::Rasterize(const Sprite& sprite) {
    if (!sprite.IsProcedural()) {
        SDL_Surface* loaded = IMG_Load(sprite.file.c_str());
        if (!loaded) {
            Log::Error("SpriteRasterizer: cannot read " + sprite.file + ": " + IMG_GetError());
            return nullptr;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        return rgba;
    }
    ++Counter();
    const int w = std::max(1, sprite.width), h = std::max(1, sprite.height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    const SpriteStyle& st = sprite.style;
    // Leaves early, so a frame atlas gets no highlight and no label.
    if (st.shape == SpriteShape::FrameAtlas) {
        RasterizeFrameAtlas(sprite, surface);
        return surface;
    }
    // Polygons are rebuilt per pixel in Distance; build once here for speed.
    const float hx = std::max(0.5f, static_cast<float>(w) * 0.5f - st.inset);
    // These half sizes must match those in Distance, or polygons would be inset differently from
    // the other shapes.
    const float hy = std::max(0.5f, static_cast<float>(h) * 0.5f - st.inset);
    const std::vector<Vector2> outline = Outline(st, hx, hy);
    const float ow = std::max(0.0f, st.outlineWidth);
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int py = 0; py < h; ++py) {
        // Samples at pixel centres and turns the rows over: with h = 4, row 0 is at y = 1.5 and
        // row 3 at -1.5.
        const float y = static_cast<float>(h) * 0.5f - (static_cast<float>(py) + 0.5f);
        // Measured over the whole sprite, so with an inset the shape shows only the middle part of
        // the gradient.
        const float ty = Mathf::Clamp01((static_cast<float>(py) + 0.5f) / static_cast<float>(h)); // 0 top
        const Color fill = Color::Lerp(st.fill, st.fillBottom, ty);
        for (int px = 0; px < w; ++px) {
            const float x = static_cast<float>(px) + 0.5f - static_cast<float>(w) * 0.5f;
            const float d =
                outline.empty() ? Distance(sprite, x, y) : PolygonDistance(outline, Rotate({x, y}, st.rotation));
            // Spreads the edge over one pixel: full coverage at d = -0.5, half at 0 and none at
            // 0.5.
            const float coverage = Mathf::Clamp01(0.5f - d);
            std::uint8_t* out = pixels + py * surface->pitch + px * 4;
            if (coverage <= 0.0f) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            Color c = fill;
            if (st.highlight.a > 0.0f) {
                // A soft oval gloss over the upper part.
                const float gx = x / (hx * 0.62f), gy = (y - hy * 0.42f) / (hy * 0.34f);
                // Strongest at 42% of the half height above the centre and fading to nothing at
                // the rim of the oval. It uses the unrotated x and y, so the gloss stays at the
                // top of a rotated shape.
                const float g = Mathf::Clamp01(1.0f - (gx * gx + gy * gy)) * st.highlight.a;
                // The highlight is given the alpha of `c`, so the gloss changes the colour but not
                // how opaque the pixel is.
                c = Color::Lerp(c, Color(st.highlight.r, st.highlight.g, st.highlight.b, c.a), g);
            }
            if (ow > 0.0f) {
                // The outline lies within the shape and does not enlarge it. At a width of 3 it
                // begins at d = -3.5 and is full from -2.5 outwards, covering the gloss there.
                const float t = Mathf::Clamp01(d + ow + 0.5f); // 0 inside the band's inner edge
                c = Color::Lerp(c, st.outline, t);
            }
            out[0] = ToByte(c.r);
            out[1] = ToByte(c.g);
            out[2] = ToByte(c.b);
            // The edge smoothing goes into alpha alone; the colour bytes are not multiplied by it.
            out[3] = ToByte(c.a * coverage);
        }
    }
    DrawLabel(sprite, surface);
    return surface;
}

// Takes each pixel to hue, saturation and value, changes them and converts back. The surface must
// have four bytes per pixel in the order R, G, B, A, as Rasterize returns; alpha is left as it is.
void SpriteRasterizer::AdjustHsv(SDL_Surface* rgba, float hueDegrees, float saturation, float value) {
    auto* pixels = static_cast<std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        for (int x = 0; x < rgba->w; ++x) {
            std::uint8_t* p = pixels + y * rgba->pitch + x * 4;
            const float r = static_cast<float>(p[0]) / 255.0f, g = static_cast<float>(p[1]) / 255.0f,
                        b = static_cast<float>(p[2]) / 255.0f;
            const float hi = std::max({r, g, b}), lo = std::min({r, g, b}), range = hi - lo;
            float h = 0.0f;
            // A grey pixel has no hue. It keeps 0 here, and as its saturation is 0 as well, the
            // hue shift does not colour it.
            if (range > 0.0f) {
                if (hi == r)
                    h = 60.0f * std::fmod((g - b) / range, 6.0f);
                else if (hi == g)
                    h = 60.0f * ((b - r) / range + 2.0f);
                else
                    h = 60.0f * ((r - g) / range + 4.0f);
            }
            // fmod keeps the sign, so a negative shift, or a red with more blue than green, can
            // end below 0 and is brought back by a full turn.
            h = std::fmod(h + hueDegrees, 360.0f);
            if (h < 0.0f)
                h += 360.0f;
            const float s = Mathf::Clamp01((hi > 0.0f ? range / hi : 0.0f) * saturation);
            const float v = Mathf::Clamp01(hi * value);
            // `c` is the span between the strongest and weakest channel, `k` the part of the
            // middle one and `m` the grey added to all three. Hue 30 with s and v at 1 gives c =
            // 1, k = 0.5 and m = 0, the orange (1, 0.5, 0).
            const float c = v * s, k = c * (1.0f - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1.0f)), m = v - c;
            float rr = 0.0f, gg = 0.0f, bb = 0.0f;
            // Each 60 degrees of hue have their own order of channels. The remainder covers a tiny
            // negative hue that rounds to exactly 360 after the full turn is added.
            switch (static_cast<int>(h / 60.0f) % 6) {
            case 0:
                rr = c, gg = k;
                break;
            case 1:
                rr = k, gg = c;
                break;
            case 2:
                gg = c, bb = k;
                break;
            case 3:
                gg = k, bb = c;
                break;
            case 4:
                rr = k, bb = c;
                break;
            default:
                rr = c, bb = k;
                break;
            }
            p[0] = ToByte(rr + m);
            p[1] = ToByte(gg + m);
            p[2] = ToByte(bb + m);
        }
    }
}

int SpriteRasterizer::RasterizeCount() { return Counter(); }

} // namespace engine
