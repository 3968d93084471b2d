/*
 * Turns a sprite name and a transform into a flat quad, then either boxes that quad in the world
 * or projects it into an item on the draw list. Both paths first resolve the name through a cache
 * kept on the object, then get the same local edges from pivot, size and flips. They differ in the
 * space they work in: bounds stay in world units, while submission works in list pixels, where y
 * points down. An unresolved sprite gives a zero-size box and no draw item.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialCodec.h"
#include "engine/render/RenderView.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/runtime/Transform.h"

#include <algorithm>
#include <utility>

namespace engine {

// The cast turns the inherited member pointer into one of SpriteRenderer, so that it has the same
// class as the other fields.
ENGINE_REGISTER(SpriteRenderer) {
    type.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("size", &SpriteRenderer::size)
        .Field("faceCamera", &SpriteRenderer::faceCamera)
        .Field("material", static_cast<MaterialProperties SpriteRenderer::*>(&Renderer::material));
}

const Sprite* SpriteRenderer::spriteData() const {
    if (sprite.empty())
        return nullptr;
    const unsigned generation = SpriteCatalogue::Generation();
    // The cached pointer is reused only while both the name and the catalogue generation match;
    // without the generation test it could outlive the entry it points to.
    if (!resolved || resolvedGeneration != generation || resolvedName != sprite) {
        resolved = &SpriteCatalogue::Get(sprite);
        // The catalogue may have loaded lazily inside Get: record the generation after it.
        resolvedGeneration = SpriteCatalogue::Generation();
        resolvedName = sprite;
    }
    return resolved;
}

void SpriteRenderer::LocalEdges(const Sprite& s, float& left, float& right, float& bottom, float& top) const {
    const Vector2 natural = s.worldSize();
    const Vector2 extent = drawMode == SpriteDrawMode::Simple ? natural : size;
    // With pivot (0.5, 0) and extent (2, 3) this gives left -1, right 1, bottom 0 and top 3, so
    // the pivot lands on the local origin.
    left = -s.pivot.x * extent.x;
    right = left + extent.x;
    bottom = -s.pivot.y * extent.y;
    top = bottom + extent.y;
    // Flipping negates the edges about the pivot without swapping them: left -1 and right 3 become
    // 1 and -3. Left may then exceed right, and that reversed order is what mirrors the picture,
    // so callers must not assume sorted edges.
    if (flipX) {
        left = -left;
        right = -right;
    }
    if (flipY) {
        bottom = -bottom;
        top = -top;
    }
}

Bounds SpriteRenderer::bounds() const {
    const Sprite* s = spriteData();
    const Transform& t = transform();
    const Vector3 p = t.position();
    if (!s)
        return Bounds(p, Vector3(0.0f, 0.0f, 0.0f));
    float l, r, b, tp;
    LocalEdges(*s, l, r, b, tp);
    // A camera-facing quad lies in the main camera's plane (the object's own without one).
    const Camera* camera = faceCamera ? Camera::main() : nullptr;
    const auto corner = [&](float x, float y) {
        if (!camera)
            return t.TransformPoint({x, y, 0.0f});
        const Vector3 scale = t.lossyScale();
        return p + camera->transform().rotation() * Vector3(x * scale.x, y * scale.y, 0.0f);
    };
    // The box starts from a corner, not from the position, because a pivot outside the sprite
    // would otherwise stretch it to include the pivot.
    Bounds box(corner(l, tp), Vector3(0.0f, 0.0f, 0.0f));
    box.Encapsulate(corner(r, tp));
    box.Encapsulate(corner(r, b));
    box.Encapsulate(corner(l, b));
    return box;
}

void SpriteRenderer::Submit(const RenderView& view) const {
    const Sprite* s = spriteData();
    if (!s)
        return;
    // Orthographic: project the origin and the two axes once, then combine.
    const Vector3 origin = WorldPosition();
    const Vector3 p = view.Project(origin);
    Vector2 ax, ay;
    if (faceCamera) {
        // The camera's own axes in list pixels: right, and up (list y points down).
        const Vector3 scale = WorldLossyScale();
        ax = Vector2(scale.x * view.pixelsPerUnitX, 0.0f);
        ay = Vector2(0.0f, -scale.y * view.pixelsPerUnitY);
    } else {
        ax = view.ProjectVector(WorldAxisX());
        ay = view.ProjectVector(WorldAxisY());
    }
    float l, r, b, tp;
    LocalEdges(*s, l, r, b, tp);
    const Vector2 c(p.x, p.y);
    // Corners run top left, top right, bottom right, bottom left in the sprite's own terms;
    // rotation or a flip can put any of them at any screen extreme, hence the full search below.
    const std::array<Vector2, 4> quad = {c + ax * l + ay * tp, c + ax * r + ay * tp, c + ax * r + ay * b,
                                         c + ax * l + ay * b};
    float minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
    for (const Vector2& q : quad) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    if (view.OutsideViewport(minX, minY, maxX, maxY))
        return;
    DrawItem& item = AddItem(DrawKind::Sprite, view);
    item.sprite = sprite;
    item.placeholder = s->placeholder;
    item.quad = quad;
    item.color = color;
    item.depth = p.z;
    // A sprite without borders has nothing to slice, so it keeps the item's default image type,
    // though its quad still follows `size`.
    if (drawMode != SpriteDrawMode::Simple && s->HasBorder()) {
        item.imageType = drawMode == SpriteDrawMode::Sliced ? ImageType::Sliced : ImageType::Tiled;
        // Borders keep their size in world units: sprite pixels over pixels per unit.
        item.borderScale = view.pixelsPerUnitY / s->pixelsPerUnit;
    }
}

} // namespace engine
