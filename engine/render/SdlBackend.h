#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/TextRasterizer.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct Sprite;

/// Draws a frame's draw list with an SDL renderer: the window's, or a software renderer on
/// a surface for screenshots with no display. Sprite textures are rasterised once per
/// catalogue generation; text textures come from a TextRasterizer cache.
///
/// Unrotated, unflipped quads go through SDL_RenderCopy (the software renderer's fastest
/// path); everything else (rotated and flipped sprites, 9-slices, radial fills, meshes,
/// lines, particles) is batched into SDL_RenderGeometry calls, one per run of items that
/// share a texture.
class SdlBackend {
public:
    /// `renderer` is not owned and must outlive the backend.
    explicit SdlBackend(SDL_Renderer* renderer);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    /// Clears to `clear` and draws `items` in order (no present). `listSize` is the screen
    /// size the list was built for; the output is scaled when the target differs.
    void Draw(const std::vector<DrawItem>& items, Color clear, Vector2 listSize);

    TextRasterizer& Text() { return text; }
    /// Sprite textures made so far (each sprite once per catalogue generation).
    int SpriteTexturesMade() const { return texturesMade; }

private:
    struct SpriteTexture {
        SDL_Texture* texture = nullptr; // owned; null when the sprite could not be read
        const Sprite* sprite = nullptr;
        int width = 0;
        int height = 0;
    };

    /// The sprite's texture; with a material, the variant its "_Hue", "_Saturation" and
    /// "_Value" ask for (made once per distinct setting).
    SpriteTexture* Texture(const std::string& name, const MaterialProperties* material = nullptr);
    void Remember(const std::string& name, SpriteTexture* texture);
    SDL_Texture* DotTexture();

    /// Colours at the quad's corners (top-left, top-right, bottom-right, bottom-left).
    using Corners = std::array<SDL_Color, 4>;

    void DrawOne(const DrawItem& item);
    /// A sprite or image, then a world sprite's "_Tex" picture over its quad.
    void DrawSprite(const DrawItem& item);
    void DrawSpriteBase(const DrawItem& item);
    void DrawSliced(const DrawItem& item, const SpriteTexture& t, const Corners& colors);
    void DrawFilled(const DrawItem& item, SDL_Texture* texture, const Corners& colors);
    void DrawMesh(const DrawItem& item);
    void DrawLine(const DrawItem& item);
    void DrawParticles(const DrawItem& item);
    void DrawText(const DrawItem& item);
    /// One line of text with its top-left at `at`, running along `u` with `v` downwards.
    void DrawTextLine(const std::string& line, int size, bool bold, bool italic, Vector2 at, Vector2 u, Vector2 v,
                      const Corners& colors);

    /// Copies an axis-aligned, evenly coloured quad directly, or batches it as two triangles.
    void Quad(SDL_Texture* texture, const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uv,
              const Corners& colors);
    void Batch(SDL_Texture* texture);
    int AddVertex(Vector2 position, Vector2 uv, SDL_Color color);
    void Flush();
    /// Clips to `rect` (list pixels), or not at all when null.
    void SetClip(const std::array<float, 4>* rect);

    SDL_Renderer* renderer;
    TextRasterizer text;
    std::unordered_map<std::string, SpriteTexture> textures; // node-based: entries never move
    std::array<std::pair<std::string, SpriteTexture*>, 8> recentTextures{};
    std::size_t recentNext = 0;
    std::string variantKey; // scratch for Texture
    unsigned texturesGeneration = 0;
    int texturesMade = 0;
    SDL_Texture* dot = nullptr; // owned: the default particle
    // The open geometry batch.
    SDL_Texture* batchTexture = nullptr;
    bool batchOpen = false;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    bool clipOn = false;
    std::array<float, 4> clip{};
    Vector2 targetScale{1.0f, 1.0f}; // target pixels per list pixel in the current Draw
};

} // namespace engine
