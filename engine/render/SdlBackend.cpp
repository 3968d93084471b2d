/*
 * Draws a list of items through an SDL renderer, in list order. Draw sets scale and clip, then
 * sends each item to the routine for its kind, which produces either vertices or a direct texture
 * copy. Vertices that share a texture collect in one batch; a new texture, a new clip, a direct
 * copy and the end of the frame flush it, so later items land on top. Sprite textures are made on
 * first use and kept until the catalogue's generation changes.
 */
#include "engine/render/SdlBackend.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/SpriteRasterizer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextMetrics.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which truncates to 255.
std::uint8_t Byte(float v) {
    // Round half up; the value is clamped first, so the cast cannot overflow.
    return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}

SDL_Color ToSdl(const Color& c, float alpha = 1.0f) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha)}; }

// Channels multiply as fractions of 255 and truncate: 255 leaves the other value as it is, and 128
// by 128 gives 16384 / 255 = 64.
SDL_Color Multiply(SDL_Color a, SDL_Color b) {
    return {static_cast<std::uint8_t>(a.r * b.r / 255), static_cast<std::uint8_t>(a.g * b.g / 255),
            static_cast<std::uint8_t>(a.b * b.b / 255), static_cast<std::uint8_t>(a.a * b.a / 255)};
}

bool operator==(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The item's colour at its quad's corners: the 4 corner colours of a UI vertex modifier
// (gradients) when given, else its colour; CanvasGroup alpha multiplied in.
std::array<SDL_Color, 4> ItemCorners(const DrawItem& item) {
    // The kind is checked as well as the count, since in other kinds the colours belong to points:
    // a particle item with four particles also has four colours.
    const bool corners =
        item.pointColors.size() == 4 &&
        (item.kind == DrawKind::UIImage || item.kind == DrawKind::UIText || item.kind == DrawKind::Sprite);
    if (!corners) {
        const SDL_Color c = ToSdl(item.color, item.clipAlpha);
        return {c, c, c, c};
    }
    std::array<SDL_Color, 4> out;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = ToSdl(item.pointColors[i], item.clipAlpha);
    return out;
}

// Worked in float because b may be smaller than a. Halfway from 0 to 255 is 127.5, which lround
// takes to 128.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(
        std::lround(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t));
}

SDL_Color Mix(SDL_Color a, SDL_Color b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// The colour at (s, t) of a quad with these corner colours.
SDL_Color ColorAt(const std::array<SDL_Color, 4>& c, float s, float t) {
    // Equal corners return the exact colour and skip the three mixes, the usual case for items
    // without a gradient.
    if (c[0] == c[1] && c[0] == c[2] && c[0] == c[3])
        return c[0];
    // Corners run clockwise from the top left, so the bottom edge goes from c[3] to c[2].
    return Mix(Mix(c[0], c[1], s), Mix(c[3], c[2], s), t);
}

constexpr float kAlignEpsilon = 0.01f;

// Top edge horizontal, left edge vertical, and not mirrored.
bool AxisAligned(const std::array<Vector2, 4>& q) {
    // The last two tests turn away mirrored and empty quads, which a destination rectangle with
    // positive width and height cannot express.
    return std::fabs(q[0].y - q[1].y) < kAlignEpsilon && std::fabs(q[0].x - q[3].x) < kAlignEpsilon &&
           std::fabs(q[2].x - q[1].x) < kAlignEpsilon && std::fabs(q[2].y - q[3].y) < kAlignEpsilon &&
           q[1].x > q[0].x && q[3].y > q[0].y;
}

// A point of the quad at (s, t): s across from quad[0] to quad[1], t down to quad[3].
Vector2 Bilinear(const std::array<Vector2, 4>& q, float s, float t) {
    const Vector2 top = q[0] + (q[1] - q[0]) * s;
    const Vector2 bottom = q[3] + (q[2] - q[3]) * s;
    return top + (bottom - top) * t;
}

// Texture corners in the same clockwise order as a quad. Quad compares against this value to see
// whether the whole texture is wanted.
constexpr std::array<Vector2, 4> kFullUv = {Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(1.0f, 1.0f),
                                            Vector2(0.0f, 1.0f)};

// Where a ray from `c` (inside or on the unit square, t down) at `angle` (radians, y up)
// leaves the square.
Vector2 SquareExit(Vector2 c, float angle) {
    // Takes the nearest side that lies ahead. From the centre at angle 0, dx is 1 and the right
    // side is 0.5 away, so the exit is (1, 0.5). Directions nearly parallel to a side skip it,
    // which avoids dividing by almost zero.
    const float dx = std::cos(angle), dy = -std::sin(angle); // t grows downwards
    float best = 1e9f;
    if (dx > 1e-6f)
        best = std::min(best, (1.0f - c.x) / dx);
    if (dx < -1e-6f)
        best = std::min(best, -c.x / dx);
    if (dy > 1e-6f)
        best = std::min(best, (1.0f - c.y) / dy);
    if (dy < -1e-6f)
        best = std::min(best, -c.y / dy);
    if (best > 1e8f)
        best = 0.0f;
    // Clamping removes rounding errors that would put the point, later used as a texture
    // coordinate, just outside 0..1.
    return {Mathf::Clamp01(c.x + dx * best), Mathf::Clamp01(c.y + dy * best)};
}

} // namespace

// The renderer is borrowed: it is not destroyed here and must outlive this object, whose
// destructor still frees textures made with it.
SdlBackend::SdlBackend(SDL_Renderer* target) : renderer(target), text(target) {}

SdlBackend::~SdlBackend() {
    for (auto& [name, t] : textures)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    if (dot)
        SDL_DestroyTexture(dot);
}

// Null comes back for an empty name alone. Otherwise the caller gets an entry owned by the cache,
// whose texture may still be null if it could not be made, so both need checking. Failed entries
// are cached like good ones, which keeps a broken sprite from being rasterised and logged again at
// every draw.
SdlBackend::SpriteTexture* SdlBackend::Texture(const std::string& spriteName, const MaterialProperties* material) {
    if (spriteName.empty())
        return nullptr;
    // An HSV variant is its own texture, keyed by the sprite and the settings in steps of
    // a degree and a percent.
    float hue = 0.0f, saturation = 1.0f, value = 1.0f;
    if (material && !material->floats.empty()) {
        hue = material->GetFloat("_Hue", 0.0f);
        saturation = material->GetFloat("_Saturation", 1.0f);
        value = material->GetFloat("_Value", 1.0f);
    }
    const bool variant = hue != 0.0f || saturation != 1.0f || value != 1.0f;
    // Hue 30.4, saturation 0.5 and value 1 append "hsv30,50,100" after a control character that
    // separates it from the sprite's name. Settings that round alike share the texture made first.
    if (variant)
        variantKey = spriteName + "\x1fhsv" + std::to_string(Mathf::RoundToInt(hue)) + "," +
                     std::to_string(Mathf::RoundToInt(saturation * 100.0f)) + "," +
                     std::to_string(Mathf::RoundToInt(value * 100.0f));
    const std::string& name = variant ? variantKey : spriteName;
    // The open batch may still use one of these textures, so it is drawn before they are
    // destroyed. The recent list holds pointers into the map and has to be emptied with it.
    if (texturesGeneration != SpriteCatalogue::Generation()) {
        Flush();
        for (auto& [key, t] : textures)
            if (t.texture)
                SDL_DestroyTexture(t.texture);
        textures.clear();
        recentTextures = {};
        texturesGeneration = SpriteCatalogue::Generation();
    }
    // Most frames draw a handful of sprites many times: look at the recent ones first.
    for (const auto& [recentName, recent] : recentTextures)
        if (recent && recentName == name)
            return recent;
    const auto it = textures.find(name);
    if (it != textures.end()) {
        Remember(name, &it->second);
        return &it->second;
    }
    SpriteTexture t;
    t.sprite = &SpriteCatalogue::Get(spriteName);
    // A load replaces catalogue data, so the sprite is fetched again. Adopting the new number
    // keeps the next call from emptying the cache once more.
    if (texturesGeneration != SpriteCatalogue::Generation()) {
        // The catalogue loaded lazily inside Get.
        texturesGeneration = SpriteCatalogue::Generation();
        t.sprite = &SpriteCatalogue::Get(spriteName);
    }
    t.width = t.sprite->width;
    t.height = t.sprite->height;
    if (SDL_Surface* rgba = SpriteRasterizer::Rasterize(*t.sprite)) {
        if (variant)
            SpriteRasterizer::AdjustHsv(rgba, hue, saturation, value);
        // ARGB8888 is the software renderer's own surface format: blits from it take SDL's
        // fast alpha-blending path instead of converting every pixel.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rgba);
        if (!surface) {
            Log::Error("SdlBackend: cannot convert sprite '" + name + "': " + SDL_GetError());
            return &textures.emplace(name, t).first->second;
        }
        t.texture = SDL_CreateTextureFromSurface(renderer, surface);
        if (t.texture) {
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            ++texturesMade;
        } else {
            Log::Error("SdlBackend: cannot make a texture for sprite '" + name + "': " + SDL_GetError());
        }
        SDL_FreeSurface(surface);
    }
    SpriteTexture* made = &textures.emplace(name, t).first->second;
    Remember(name, made);
    return made;
}

// A ring: the new entry overwrites the slot filled longest ago. A hit in the recent list moves
// nothing, so age counts from insertion and not from last use.
void SdlBackend::Remember(const std::string& name, SpriteTexture* texture) {
    recentTextures[recentNext] = {name, texture};
    recentNext = (recentNext + 1) % recentTextures.size();
}

// White, so that vertex colours tint it freely, and made on first need. It does not come from the
// catalogue and therefore survives a generation change. If making it fails, it stays null and the
// next call tries again.
SDL_Texture* SdlBackend::DotTexture() {
    if (!dot) {
        Sprite s;
        s.name = "particle";
        s.width = s.height = 32;
        s.style.shape = SpriteShape::Circle;
        s.style.fill = s.style.fillBottom = Color::White();
        s.style.inset = 1.0f;
        if (SDL_Surface* surface = SpriteRasterizer::Rasterize(s)) {
            dot = SDL_CreateTextureFromSurface(renderer, surface);
            SDL_FreeSurface(surface);
            if (dot)
                SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_BLEND);
        }
    }
    return dot;
}

void SdlBackend::Draw(const std::vector<DrawItem>& items, Color clear, Vector2 listSize) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    // Maps list pixels to output pixels: a 1080x1920 list on a 540x960 target gives 0.5 both ways.
    // A difference of up to half a pixel counts as equal, which leaves the scale at exactly 1.
    targetScale = {1.0f, 1.0f};
    if (listSize.x > 0.0f && listSize.y > 0.0f &&
        (std::fabs(listSize.x - static_cast<float>(outW)) > 0.5f ||
         std::fabs(listSize.y - static_cast<float>(outH)) > 0.5f))
        targetScale = {static_cast<float>(outW) / listSize.x, static_cast<float>(outH) / listSize.y};
    SDL_RenderSetScale(renderer, targetScale.x, targetScale.y);
    SDL_RenderSetClipRect(renderer, nullptr);
    // SetClip skips the SDL call when this flag and the stored rectangle already match, so the
    // flag must agree with the clip just removed from the renderer.
    clipOn = false;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    const SDL_Color c = ToSdl(clear);
    // Alpha is fixed at 255, so the background is opaque whatever alpha the clear colour carries.
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const DrawItem& item : items) {
        if (item.clipped && item.clipOutside) {
            // A cut-out: draw the item in the four bands around the hole.
            const float x0 = item.clipRect[0], y0 = item.clipRect[1];
            const float x1 = x0 + item.clipRect[2], y1 = y0 + item.clipRect[3];
            const float w = listSize.x > 0.0f ? listSize.x : static_cast<float>(outW);
            const float h = listSize.y > 0.0f ? listSize.y : static_cast<float>(outH);
            // Above, below, left and right. The side bands span the hole's height alone, so bands
            // with whole-pixel edges do not overlap and a translucent item is not blended twice.
            // On a 100x100 list with a hole at 20, 30 of size 40x50, they are 30 high, 20 high, 20
            // wide and 40 wide.
            const std::array<float, 4> bands[4] = {
                {0.0f, 0.0f, w, y0}, {0.0f, y1, w, h - y1}, {0.0f, y0, x0, y1 - y0}, {x1, y0, w - x1, y1 - y0}};
            for (const auto& band : bands) {
                // A hole that touches or passes an edge of the screen leaves no band on that side.
                if (band[2] <= 0.0f || band[3] <= 0.0f)
                    continue;
                SetClip(&band);
                DrawOne(item);
            }
            continue;
        }
        SetClip(item.clipped ? &item.clipRect : nullptr);
        DrawOne(item);
    }
    // The last batch belongs under the last clip, so it is drawn before the clip is lifted, and
    // before the text cache is told that the frame has ended.
    Flush();
    if (clipOn)
        SDL_RenderSetClipRect(renderer, nullptr);
    clipOn = false;
    text.EndFrame();
}

void SdlBackend::DrawOne(const DrawItem& item) {
    switch (item.kind) {
    case DrawKind::Sprite:
    case DrawKind::UIImage:
        DrawSprite(item);
        break;
    case DrawKind::Mesh:
        DrawMesh(item);
        break;
    case DrawKind::Line:
        DrawLine(item);
        break;
    case DrawKind::Particles:
        DrawParticles(item);
        break;
    case DrawKind::WorldText:
    case DrawKind::UIText:
        DrawText(item);
        break;
    }
}

void SdlBackend::SetClip(const std::array<float, 4>* rect) {
    const bool on = rect != nullptr;
    // An unchanged clip returns without a flush, which lets neighbouring items share one batch.
    if (on == clipOn && (!on || *rect == clip))
        return;
    // Vertices queued so far belong to the old clip and must be drawn before it changes.
    Flush();
    clipOn = on;
    if (on) {
        clip = *rect;
        // Rounded outwards so that partly covered pixels stay in: x 10.4 with width 5.2 ends at
        // 15.6 and becomes 10 to 16. The size comes from the rounded edges, not from the rounded
        // width.
        const int x0 = static_cast<int>(std::floor(clip[0])), y0 = static_cast<int>(std::floor(clip[1]));
        const int x1 = static_cast<int>(std::ceil(clip[0] + clip[2])),
                  y1 = static_cast<int>(std::ceil(clip[1] + clip[3]));
        const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        SDL_RenderSetClipRect(renderer, &r);
    } else {
        SDL_RenderSetClipRect(renderer, nullptr);
    }
}

// Null is a valid batch texture, meaning plain colour, so a separate flag records whether a batch
// is open. Call this before adding vertices, since it may flush.
void SdlBackend::Batch(SDL_Texture* texture) {
    if (batchOpen && batchTexture == texture)
        return;
    Flush();
    batchOpen = true;
    batchTexture = texture;
}

// The index counts from the start of the current batch and loses its meaning at the next Flush. A
// shape must therefore add its vertices and indices without changing texture in between.
int SdlBackend::AddVertex(Vector2 position, Vector2 uv, SDL_Color color) {
    SDL_Vertex v;
    v.position = {position.x, position.y};
    v.color = color;
    v.tex_coord = {uv.x, uv.y};
    vertices.push_back(v);
    return static_cast<int>(vertices.size()) - 1;
}

// Also has to run before a direct SDL copy; otherwise geometry queued earlier would be drawn on
// top of it. Clearing the vectors keeps their memory for the next batch.
void SdlBackend::Flush() {
    if (batchOpen && !indices.empty())
        SDL_RenderGeometry(renderer, batchTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    vertices.clear();
    indices.clear();
    batchOpen = false;
    batchTexture = nullptr;
}

namespace {

// A list coordinate moved onto the nearest whole pixel of the render target.
float SnapToTarget(float listCoordinate, float targetPixelsPerListPixel) {
    // With 0.5 target pixels per list pixel, 101 becomes 50.5, rounds to 51 and returns as 102.
    return std::round(listCoordinate * targetPixelsPerListPixel) / targetPixelsPerListPixel;
}

} // namespace

void SdlBackend::Quad(SDL_Texture* texture, const std::array<Vector2, 4>& q, const std::array<Vector2, 4>& uv,
                      const Corners& colors) {
    const SDL_Color c0 = colors[0];
    // A single colour permits two shortcuts: nothing is drawn when it is fully transparent, and a
    // plain copy can replace geometry. With a gradient one corner may be clear while another
    // shows.
    const bool even = c0 == colors[1] && c0 == colors[2] && c0 == colors[3];
    if (even && c0.a == 0)
        return;
    // An upright quad gets its edges on whole target pixels: the renderer truncates a copy's
    // origin and size apart and rasterises geometry by pixel centres, so a rectangle at a
    // fractional place would stop a pixel short of its far edge (a bar above the screen's edge).
    const bool upright = AxisAligned(q);
    std::array<Vector2, 4> at = q;
    if (upright)
        for (Vector2& corner : at)
            corner = {SnapToTarget(corner.x, targetScale.x), SnapToTarget(corner.y, targetScale.y)};
    // A copy takes one colour, the whole texture and an upright rectangle; anything else goes
    // through the batch as two triangles.
    if (even && texture && upright && uv == kFullUv) {
        Flush();
        const SDL_FRect dst{at[0].x, at[0].y, at[1].x - at[0].x, at[3].y - at[0].y};
        // Colour and alpha modulation stay on the texture, which other items share, so they are
        // set before each copy.
        SDL_SetTextureColorMod(texture, c0.r, c0.g, c0.b);
        SDL_SetTextureAlphaMod(texture, c0.a);
        SDL_RenderCopyF(renderer, texture, nullptr, &dst);
        return;
    }
    Batch(texture);
    const int a = AddVertex(at[0], uv[0], colors[0]), b = AddVertex(at[1], uv[1], colors[1]);
    const int c = AddVertex(at[2], uv[2], colors[2]), d = AddVertex(at[3], uv[3], colors[3]);
    // Two triangles that share the diagonal from the first corner to the third.
    indices.insert(indices.end(), {a, b, c, a, c, d});
}

void SdlBackend::DrawSprite(const DrawItem& item) {
    DrawSpriteBase(item);
    // A second picture over a world sprite's quad (the "_Tex" of a helper material), opaque
    // whatever the sprite's own colour: a helper's own sprite is usually hidden.
    if (item.kind != DrawKind::Sprite)
        return;
    const std::string over = item.material.GetTexture("_Tex");
    if (over.empty())
        return;
    // No material is passed, so the hue, saturation and value settings of the item do not change
    // this second picture.
    SpriteTexture* t = Texture(over, nullptr);
    if (!t || !t->texture)
        return;
    const SDL_Color c = ToSdl(Color::White(), item.clipAlpha);
    Quad(t->texture, item.quad, kFullUv, {c, c, c, c});
}

void SdlBackend::DrawSpriteBase(const DrawItem& item) {
    SpriteTexture* t = Texture(item.sprite, &item.material);
    const Corners colors = ItemCorners(item);
    // A sprite whose texture could not be made continues with null, and the quad then shows as a
    // plain coloured shape.
    SDL_Texture* texture = t ? t->texture : nullptr;
    if (item.sprite.empty() || !t) {
        // A UI image with no sprite is a plain coloured rectangle.
        Quad(nullptr, item.quad, kFullUv, colors);
        return;
    }
    // Tiled images are drawn as sliced ones: SDL's geometry cannot repeat a texture.
    if ((item.imageType == ImageType::Sliced || item.imageType == ImageType::Tiled) && t->sprite->HasBorder()) {
        DrawSliced(item, *t, colors);
        return;
    }
    // A full amount falls through to the cases below, so the aspect ratio is still respected.
    if (item.imageType == ImageType::Filled && item.fillAmount < 1.0f) {
        DrawFilled(item, texture, colors);
        return;
    }
    if (item.kind == DrawKind::Sprite && item.material.HasFloat("_Arc2")) {
        // A radial sprite material: "_Arc2" degrees of the picture, clockwise from the top.
        DrawItem arc = item;
        arc.fillMethod = FillMethod::Radial360;
        // Origin 2 is the top in DrawFilled's table for full circles. An "_Arc2" of 90 gives 0.25,
        // the quarter between twelve and three o'clock; 360 or more leaves the picture whole.
        arc.fillOrigin = 2;
        arc.fillClockwise = true;
        arc.fillAmount = Mathf::Clamp01(item.material.GetFloat("_Arc2") / 360.0f);
        if (arc.fillAmount < 1.0f) {
            DrawFilled(arc, texture, colors);
            return;
        }
    }
    if (item.preserveAspect && t->width > 0 && t->height > 0) {
        // Shrink the quad around its centre to the sprite's aspect.
        const std::array<Vector2, 4>& q = item.quad;
        const float w = glm::length(q[1] - q[0]), h = glm::length(q[3] - q[0]);
        const float aspect = static_cast<float>(t->width) / static_cast<float>(t->height);
        // For a square sprite in a 200x100 quad, w / h = 2 exceeds the aspect of 1, so su = 1 *
        // 100 / 200 = 0.5 and the picture spans 0.25 to 0.75 of the width. In a quad that is too
        // tall, sv shrinks the height instead.
        float su = 1.0f, sv = 1.0f;
        if (h > 0.0f && w / h > aspect)
            su = aspect * h / w;
        else if (w > 0.0f && h > 0.0f)
            sv = w / aspect / h;
        const float s0 = 0.5f - su * 0.5f, s1 = 0.5f + su * 0.5f, t0 = 0.5f - sv * 0.5f, t1 = 0.5f + sv * 0.5f;
        const std::array<Vector2, 4> fitted = {Bilinear(q, s0, t0), Bilinear(q, s1, t0), Bilinear(q, s1, t1),
                                               Bilinear(q, s0, t1)};
        // Colours are sampled at the fitted corners, so a gradient stays laid out over the full
        // quad and the picture shows its part of it.
        Quad(texture, fitted, kFullUv,
             {ColorAt(colors, s0, t0), ColorAt(colors, s1, t0), ColorAt(colors, s1, t1), ColorAt(colors, s0, t1)});
        return;
    }
    Quad(texture, item.quad, kFullUv, colors);
}

// Splits the quad into nine cells: corners keep the size of the border, edges stretch one way and
// the middle stretches both ways. Border x, y, z and w are left, bottom, right and top.
void SdlBackend::DrawSliced(const DrawItem& item, const SpriteTexture& t, const Corners& colors) {
    const Sprite& s = *t.sprite;
    const std::array<Vector2, 4>& q = item.quad;
    const float w = glm::length(q[1] - q[0]), h = glm::length(q[3] - q[0]);
    // Both lengths are divisors below, so an empty quad must leave here.
    if (w <= 0.0f || h <= 0.0f)
        return;
    float left = s.border.x * item.borderScale, right = s.border.z * item.borderScale;
    float top = s.border.w * item.borderScale, bottom = s.border.y * item.borderScale;
    // Borders wider than the quad shrink together, as the original does.
    if (left + right > w) {
        // Borders of 30 and 30 in a width of 40 give k = 40 / 60, so each becomes 20 and the
        // middle column has no width.
        const float k = w / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > h) {
        const float k = h / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const float sw = static_cast<float>(std::max(1, s.width)), sh = static_cast<float>(std::max(1, s.height));
    // xs and ys place the cut lines on the quad, us and vs on the texture, and borderScale affects
    // the first pair alone. A 20-pixel border of a 100-pixel sprite on a 200-pixel quad cuts the
    // texture at 0.2 but the quad at 0.1.
    const float xs[4] = {0.0f, left / w, 1.0f - right / w, 1.0f};
    const float ys[4] = {0.0f, top / h, 1.0f - bottom / h, 1.0f};
    const float us[4] = {0.0f, s.border.x / sw, 1.0f - s.border.z / sw, 1.0f};
    const float vs[4] = {0.0f, s.border.w / sh, 1.0f - s.border.y / sh, 1.0f};
    // An upright quad gets its slice lines on whole target pixels: parts that meet between
    // two pixels leave that column or row to neither, and the background shows through.
    const bool upright = AxisAligned(q);
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        // Used for upright quads. Neighbouring cells share the same snapped value, so no gap can
        // open between them.
        px[i] = SnapToTarget(q[0].x + xs[i] * w, targetScale.x);
        py[i] = SnapToTarget(q[0].y + ys[i] * h, targetScale.y);
    }
    Batch(t.texture);
    // Sixteen vertices serve all nine cells, indexed by row and then column.
    int grid[4][4];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            grid[j][i] = AddVertex(upright ? Vector2(px[i], py[j]) : Bilinear(q, xs[i], ys[j]), {us[i], vs[j]},
                                   ColorAt(colors, xs[i], ys[j]));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            indices.insert(indices.end(), {grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j][i],
                                           grid[j + 1][i + 1], grid[j + 1][i]});
}

// Shows the part of the picture given by fillAmount, as a smaller rectangle for straight fills or
// as a fan of triangles for radial ones. An amount of zero draws nothing.
void SdlBackend::DrawFilled(const DrawItem& item, SDL_Texture* texture, const Corners& colors) {
    const float amount = Mathf::Clamp01(item.fillAmount);
    if (amount <= 0.0f)
        return;
    const std::array<Vector2, 4>& q = item.quad;
    if (item.fillMethod == FillMethod::Horizontal || item.fillMethod == FillMethod::Vertical) {
        // The visible part in quad fractions, t growing downwards. A horizontal amount of 0.25
        // from origin 1 keeps s from 0.75 to 1, the right quarter; a vertical one from the bottom
        // keeps t from 0.75 to 1.
        float s0 = 0.0f, s1 = 1.0f, t0 = 0.0f, t1 = 1.0f;
        if (item.fillMethod == FillMethod::Horizontal) {
            if (item.fillOrigin == 1)
                s0 = 1.0f - amount;
            else
                s1 = amount;
        } else {
            if (item.fillOrigin == 1) // top
                t1 = amount;
            else
                t0 = 1.0f - amount;
        }
        const std::array<Vector2, 4> part = {Bilinear(q, s0, t0), Bilinear(q, s1, t0), Bilinear(q, s1, t1),
                                             Bilinear(q, s0, t1)};
        // The texture is cut at the same fractions as the quad, so the picture is uncovered as the
        // amount grows and not squeezed.
        const std::array<Vector2, 4> uv = {Vector2(s0, t0), Vector2(s1, t0), Vector2(s1, t1), Vector2(s0, t1)};
        Quad(texture, part, uv,
             {ColorAt(colors, s0, t0), ColorAt(colors, s1, t0), ColorAt(colors, s1, t1), ColorAt(colors, s0, t1)});
        return;
    }
    // Radial fills: a fan from the centre of the circle that sweeps the image. Centre and
    // start angle (y up) per method and origin, in the original's origin numbering.
    Vector2 centre(0.5f, 0.5f);
    float start = 0.0f, sweep = 360.0f;
    // Masking keeps the index inside the four-entry tables for any stored value.
    const int origin = item.fillOrigin & 3;
    if (item.fillMethod == FillMethod::Radial360) {
        static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f}; // bottom, right, top, left
        start = kStart[origin];
    } else if (item.fillMethod == FillMethod::Radial180) {
        // Centres are in quad fractions with t downwards, so (0.5, 1) is the middle of the bottom
        // edge; from there, 0 to 180 degrees sweeps from right over the top to left.
        static constexpr Vector2 kCentre[4] = {{0.5f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.0f}, {1.0f, 0.5f}};
        static constexpr float kStart[4] = {0.0f, -90.0f, 180.0f, 90.0f}; // bottom, left, top, right edges
        centre = kCentre[origin];
        start = kStart[origin];
        sweep = 180.0f;
    } else {
        static constexpr Vector2 kCentre[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
        static constexpr float kStart[4] = {0.0f, -90.0f, 180.0f, 90.0f}; // corners BL, TL, TR, BR
        centre = kCentre[origin];
        start = kStart[origin];
        sweep = 90.0f;
    }
    // Clockwise sweeps start from the far edge of the sector and turn towards the start edge.
    float a0 = start, a1 = start + sweep * amount;
    if (item.fillClockwise) {
        // For a quarter fill from the bottom left at amount 0.5, start is 0 and sweep 90, so the
        // fan runs from 90 degrees, straight up, back to 45.
        a0 = start + sweep;
        a1 = start + sweep - sweep * amount;
    }
    std::vector<float> angles;
    // One step for each six degrees, with two at the least: half a circle takes 30 steps and so 31
    // rim points.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(a1 - a0) / 6.0f)));
    for (int i = 0; i <= steps; ++i)
        angles.push_back(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps));
    Batch(texture);
    // Each vertex uses its own place in the unit square as texture coordinate, so the picture does
    // not move as the fan grows.
    const int c = AddVertex(Bilinear(q, centre.x, centre.y), centre, ColorAt(colors, centre.x, centre.y));
    int prev = -1;
    for (const float deg : angles) {
        const Vector2 e = SquareExit(centre, deg * Mathf::Deg2Rad);
        const int v = AddVertex(Bilinear(q, e.x, e.y), e, ColorAt(colors, e.x, e.y));
        // The first rim point has no predecessor; each later one closes a triangle with the centre
        // and the point before it.
        if (prev >= 0)
            indices.insert(indices.end(), {c, prev, v});
        prev = v;
    }
}

void SdlBackend::DrawMesh(const DrawItem& item) {
    if (item.points.empty() || item.triangles.size() < 3)
        return;
    SpriteTexture* main = Texture(item.material.GetTexture("_MainTex"));
    SDL_Texture* mainTexture = main ? main->texture : nullptr;
    const SDL_Color tint = ToSdl(item.color, item.clipAlpha);
    const int n = static_cast<int>(item.points.size());
    // Clip alpha arrives through the tint alone, so a vertex with its own colour is not faded
    // twice. Vertices beyond the colour list take the plain tint.
    const auto colorOf = [&](int i) {
        return static_cast<std::size_t>(i) < item.pointColors.size()
                   ? Multiply(ToSdl(item.pointColors[static_cast<std::size_t>(i)]), tint)
                   : tint;
    };
    const auto uvOf = [&](const std::vector<Vector2>& set, int i) {
        return static_cast<std::size_t>(i) < set.size() ? set[static_cast<std::size_t>(i)] : Vector2(0.0f, 0.0f);
    };
    // SDL's software renderer drops a whole geometry call when one texture coordinate leaves
    // 0..1, even by a rounding error; it cannot repeat a texture anyway, so edges are held.
    const auto sdlUv = [](Vector2 uv) { return Vector2(Mathf::Clamp01(uv.x), Mathf::Clamp01(1.0f - uv.y)); };
    const bool second = !item.uvs2.empty();
    if (!second && !item.wrapUvs) {
        // One texture and shared vertices: the whole mesh in one batch.
        Batch(mainTexture);
        // Read after Batch, which may have emptied the vertices. If the batch was already open,
        // the mesh's indices are shifted past what it holds.
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < n; ++i) {
            AddVertex(item.points[static_cast<std::size_t>(i)], sdlUv(uvOf(item.uvs, i)), colorOf(i));
        }
        for (std::size_t i = 0; i + 2 < item.triangles.size(); i += 3) {
            const int a = item.triangles[i], b = item.triangles[i + 1], c = item.triangles[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
                continue; // a bad index would read past the vertices
            indices.insert(indices.end(), {base + a, base + b, base + c});
        }
        return;
    }
    // Per triangle: its texture and its own three vertices, since a vertex shared by faces
    // on different tiles takes a different wrapped coordinate in each. Triangles keep their
    // order; a change of texture starts a new batch.
    SpriteTexture* atlas = second ? Texture(item.material.GetTexture("_SecondTex")) : nullptr;
    SDL_Texture* atlasTexture = atlas ? atlas->texture : nullptr;
    // A negative component marks a vertex that does not use the second texture, and a face needs
    // all three vertices in. A vertex past the end of the set reads as (0, 0) and counts as in.
    const auto inSecondSet = [&](int i) {
        if (!second)
            return false;
        const Vector2 uv = uvOf(item.uvs2, i);
        return uv.x >= 0.0f && uv.y >= 0.0f;
    };
    for (std::size_t t = 0; t + 2 < item.triangles.size(); t += 3) {
        const int corner[3] = {item.triangles[t], item.triangles[t + 1], item.triangles[t + 2]};
        if (corner[0] < 0 || corner[1] < 0 || corner[2] < 0 || corner[0] >= n || corner[1] >= n || corner[2] >= n)
            continue;
        const bool fromAtlas = inSecondSet(corner[0]) && inSecondSet(corner[1]) && inSecondSet(corner[2]);
        Vector2 uv[3];
        for (int k = 0; k < 3; ++k)
            uv[k] = uvOf(fromAtlas ? item.uvs2 : item.uvs, corner[k]);
        if (!fromAtlas && item.wrapUvs) {
            // The tile is taken from the triangle's centre. Coordinates 2.0, 3.0 and 2.5 average
            // 2.5, so 2 is subtracted and 0, 1 and 0.5 remain; wrapping each vertex alone would
            // turn 3.0 into 0 and collapse the face.
            const Vector2 tile(std::floor((uv[0].x + uv[1].x + uv[2].x) / 3.0f),
                               std::floor((uv[0].y + uv[1].y + uv[2].y) / 3.0f));
            for (Vector2& v : uv)
                v -= tile;
        }
        Batch(fromAtlas ? atlasTexture : mainTexture);
        for (int k = 0; k < 3; ++k)
            indices.push_back(
                AddVertex(item.points[static_cast<std::size_t>(corner[k])], sdlUv(uv[k]), colorOf(corner[k])));
    }
}

// Builds a ribbon with two vertices per point, one on either side, and two triangles between
// neighbouring points. Fewer than two points have no direction and draw nothing.
void SdlBackend::DrawLine(const DrawItem& item) {
    const std::size_t n = item.points.size();
    if (n < 2)
        return;
    const std::string textureName = item.material.GetTexture("_MainTex");
    SpriteTexture* t = Texture(textureName);
    Batch(t ? t->texture : nullptr);
    const Color tintColor = item.material.GetColor("_TintColor", Color::White());
    const SDL_Color tint = Multiply(ToSdl(item.color, item.clipAlpha), ToSdl(tintColor));
    // Measured first because u is the share of the whole length, which stretches the texture once
    // from end to end. A line whose points coincide keeps u at 0.
    float total = 0.0f;
    for (std::size_t i = 1; i < n; ++i)
        total += glm::length(item.points[i] - item.points[i - 1]);
    float along = 0.0f;
    int prevL = -1, prevR = -1;
    for (std::size_t i = 0; i < n; ++i) {
        // Offset each point along the average normal of its two segments (a mitre join).
        const Vector2 d0 = i > 0 ? item.points[i] - item.points[i - 1] : item.points[1] - item.points[0];
        // An end point has one segment, so it counts twice and the ribbon ends square to it.
        const Vector2 d1 = i + 1 < n ? item.points[i + 1] - item.points[i] : d0;
        // Normalising a zero vector gives NaN, so repeated points take the direction (1, 0)
        // instead.
        Vector2 dir = (glm::length(d0) > 0.0f ? glm::normalize(d0) : Vector2(1.0f, 0.0f)) +
                      (glm::length(d1) > 0.0f ? glm::normalize(d1) : Vector2(1.0f, 0.0f));
        // Where the line turns straight back, the two directions cancel out and the same
        // substitute is needed.
        dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : Vector2(1.0f, 0.0f);
        const Vector2 normal(-dir.y, dir.x);
        const float width = i < item.pointSizes.size() ? item.pointSizes[i] : 1.0f;
        if (i > 0)
            along += glm::length(item.points[i] - item.points[i - 1]);
        const float u = total > 0.0f ? along / total : 0.0f;
        const SDL_Color c = i < item.pointColors.size() ? Multiply(ToSdl(item.pointColors[i]), tint) : tint;
        const int l = AddVertex(item.points[i] + normal * (width * 0.5f), {u, 0.0f}, c);
        const int r = AddVertex(item.points[i] - normal * (width * 0.5f), {u, 1.0f}, c);
        // Joins this pair to the previous one; the first point has nothing to join.
        if (prevL >= 0)
            indices.insert(indices.end(), {prevL, l, r, prevL, r, prevR});
        prevL = l;
        prevR = r;
    }
}

void SdlBackend::DrawParticles(const DrawItem& item) {
    if (item.points.empty())
        return;
    SpriteTexture* t = Texture(item.sprite);
    // With no sprite, or one without a texture, particles become round dots. Should the dot fail
    // too, null draws them as plain squares.
    SDL_Texture* texture = t && t->texture ? t->texture : DotTexture();
    Batch(texture);
    const SDL_Color tint = ToSdl(item.color, item.clipAlpha);
    for (std::size_t i = 0; i < item.points.size(); ++i) {
        // Sizes are full widths, so half reaches from the centre to a side. A particle without a
        // size is 4 pixels wide.
        const float half = (i < item.pointSizes.size() ? item.pointSizes[i] : 4.0f) * 0.5f;
        const float deg = i < item.pointRotations.size() ? item.pointRotations[i] : 0.0f;
        const float a = deg * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
        const Vector2 ux(cs * half, sn * half), uy(-sn * half, cs * half); // y down: positive turns clockwise
        const Vector2 p = item.points[i];
        const SDL_Color c = i < item.pointColors.size() ? Multiply(ToSdl(item.pointColors[i]), tint) : tint;
        // The corners are the centre plus or minus the two rotated half axes, so the square turns
        // around its own middle.
        const int v0 = AddVertex(p - ux - uy, {0.0f, 0.0f}, c), v1 = AddVertex(p + ux - uy, {1.0f, 0.0f}, c);
        const int v2 = AddVertex(p + ux + uy, {1.0f, 1.0f}, c), v3 = AddVertex(p - ux + uy, {0.0f, 1.0f}, c);
        indices.insert(indices.end(), {v0, v1, v2, v0, v2, v3});
    }
}

// Draws one rasterised line with its top left corner at the given point; u and v are unit vectors
// across and down, which carry the rotation of the text box.
void SdlBackend::DrawTextLine(const std::string& line, int size, bool bold, bool italic, Vector2 at, Vector2 u,
                              Vector2 v, const Corners& colors) {
    const TextRasterizer::Entry* e = text.Get(line, size, bold, italic);
    if (!e)
        return;
    const SDL_Color c0 = colors[0];
    const bool even = c0 == colors[1] && c0 == colors[2] && c0 == colors[3];
    if (even && c0.a == 0)
        return;
    const float w = static_cast<float>(e->width), h = static_cast<float>(e->height);
    if (!even) {
        // A gradient: a textured quad with its corner colours.
        Quad(e->texture, {at, at + u * w, at + u * w + v * h, at + v * h}, kFullUv, colors);
        return;
    }
    // Text in one colour is copied directly, so batched geometry beneath it has to be drawn first.
    Flush();
    SDL_SetTextureColorMod(e->texture, c0.r, c0.g, c0.b);
    SDL_SetTextureAlphaMod(e->texture, c0.a);
    const SDL_FRect dst{at.x, at.y, w, h};
    if (std::fabs(u.y) < 1e-3f && u.x > 0.0f && v.y > 0.0f) {
        SDL_RenderCopyF(renderer, e->texture, nullptr, &dst);
    } else {
        const SDL_FPoint pivot{0.0f, 0.0f};
        // With y downwards, atan2 grows clockwise, the direction in which SDL turns: a u of (0, 1)
        // gives 90 degrees. The pivot at the rectangle's own corner keeps the text's start in
        // place.
        const double angle = std::atan2(u.y, u.x) * 180.0 / 3.14159265358979;
        SDL_RenderCopyExF(renderer, e->texture, nullptr, &dst, angle, &pivot, SDL_FLIP_NONE);
    }
}

void SdlBackend::DrawText(const DrawItem& item) {
    const std::array<Vector2, 4>& q = item.quad;
    const Vector2 across = q[1] - q[0], down = q[3] - q[0];
    const float w = glm::length(across), h = glm::length(down);
    // A box without width or height still needs directions for its text, so it falls back to
    // upright axes.
    const Vector2 u = w > 0.0f ? across / w : Vector2(1.0f, 0.0f);
    const Vector2 v = h > 0.0f ? down / h : Vector2(0.0f, 1.0f);
    const Corners box = ItemCorners(item);
    // The item's corner colours, sampled over the box of a line or run.
    const auto spanColors = [&](Vector2 offset, float sw, float sh) -> Corners {
        // Turns the span into fractions of the box, so a gradient runs over the whole text and not
        // over each line anew. The results are clamped because a line may stick out of its box.
        const float s0 = w > 0.0f ? offset.x / w : 0.0f, s1 = w > 0.0f ? (offset.x + sw) / w : 0.0f;
        const float t0 = h > 0.0f ? offset.y / h : 0.0f, t1 = h > 0.0f ? (offset.y + sh) / h : 0.0f;
        return {
            ColorAt(box, Mathf::Clamp01(s0), Mathf::Clamp01(t0)), ColorAt(box, Mathf::Clamp01(s1), Mathf::Clamp01(t0)),
            ColorAt(box, Mathf::Clamp01(s1), Mathf::Clamp01(t1)), ColorAt(box, Mathf::Clamp01(s0), Mathf::Clamp01(t1))};
    };
    if (!item.runs.empty()) {
        // Runs bring their own colours, so the item's colour and corners are not used here; group
        // alpha still applies, through a multiplication by white that changes opacity alone.
        const std::uint8_t alpha = Byte(item.clipAlpha);
        for (const TextRun& run : item.runs) {
            const Vector2 at = q[0] + u * run.offset.x + v * run.offset.y;
            const int size = std::max(1, Mathf::RoundToInt(run.fontSize));
            Corners c;
            for (std::size_t k = 0; k < 4; ++k)
                c[k] = Multiply(ToSdl(run.cornerColors.size() == 4 ? run.cornerColors[k] : run.color),
                                SDL_Color{255, 255, 255, alpha});
            if (!run.sprite.empty()) {
                SpriteTexture* t = Texture(run.sprite);
                const float s = static_cast<float>(size);
                // An inline sprite is a square as wide as the font size, with its top left corner
                // at the run's offset. If there is no texture, a coloured square marks the place.
                Quad(t ? t->texture : nullptr, {at, at + u * s, at + u * s + v * s, at + v * s}, kFullUv, c);
            } else {
                DrawTextLine(run.text, size, run.bold, run.italic, at, u, v, c);
            }
        }
        return;
    }
    if (item.text.empty())
        return;
    const int size = std::max(1, Mathf::RoundToInt(item.fontSize));
    const float lineHeight = TextMetrics::LineHeight(size);
    // Layout works in the box's own upright space with its side lengths; u and v then carry each
    // line's offset into the possibly rotated quad.
    for (const TextLayout::Line& line :
         TextLayout::Layout(item.text, size, item.bold, {w, h}, item.wrap, item.alignment))
        DrawTextLine(line.text, size, item.bold, false, q[0] + u * line.offset.x + v * line.offset.y, u, v,
                     spanColors(line.offset, line.width, lineHeight));
}

} // namespace engine
