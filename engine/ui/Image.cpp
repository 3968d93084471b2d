/*
 * Shows a sprite, or a plain colour, over a RectTransform's rectangle and reports the sprite's
 * native size as its preferred layout size. The setters store a value and mark the graphic dirty
 * only when it differs. OnPopulateMesh builds one quad, fitted to the sprite's aspect where asked,
 * and Submit turns the mesh quads into draw items that carry the sprite name and fill settings
 * along. Measuring and drawing both look the sprite up through FindSprite, which caches its answer
 * against the catalogue's generation.
 */
#include "engine/ui/Image.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <array>
#include <utility>
#include <vector>

namespace engine {

ENGINE_REGISTER(Image) {
    type.Property("sprite", &Image::sprite, &Image::SetSprite)
        .Property("imageType", &Image::type, &Image::SetType) // "type" names the component in data
        .Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
        .Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Property("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise)
        .Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect)
        .Property("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier, &Image::SetPixelsPerUnitMultiplier);
}

void Image::SetSprite(std::string value) {
    if (value == spriteName)
        return;
    spriteName = std::move(value);
    // Generation 0 makes the next FindSprite search again, since the cached pointer belongs to the
    // old name. Everything is marked dirty, not just the vertices, because a new sprite can change
    // the preferred size.
    foundGeneration = 0;
    SetAllDirty();
}

void Image::SetType(ImageType value) {
    if (value == imageType)
        return;
    imageType = value;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod value) {
    if (value == fill)
        return;
    fill = value;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int value) {
    if (value == origin)
        return;
    origin = value;
    SetVerticesDirty();
}

void Image::SetFillAmount(float value) {
    const float clamped = Mathf::Clamp01(value);
    // Comparing after the clamp means that setting 1.5 on an already full image changes nothing.
    if (clamped == amount)
        return;
    amount = clamped;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool value) {
    if (value == clockwise)
        return;
    clockwise = value;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value) {
    if (value == keepAspect)
        return;
    keepAspect = value;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float value) {
    // The floor keeps Submit's division by this multiplier away from zero; a NaN fails the
    // comparison and becomes 0.01 too.
    const float v = value > 0.01f ? value : 0.01f;
    if (v == ppuMultiplier)
        return;
    ppuMultiplier = v;
    SetVerticesDirty();
}

const Sprite* Image::FindSprite() const {
    if (spriteName.empty())
        return nullptr;
    // Asked in every frame's layout and draw: the catalogue is searched again only after it
    // changed (its generation never reads 0).
    if (foundGeneration != SpriteCatalogue::Generation()) {
        found = SpriteCatalogue::Find(spriteName); // may load the catalogue first
        // Read after Find, because a load during the search may move the generation. A null answer
        // is cached as well, so an unknown name is not searched again until the catalogue changes.
        foundGeneration = SpriteCatalogue::Generation();
    }
    return found;
}

float Image::ReferencePixelsPerUnit() const {
    const Canvas* c = canvas();
    return c ? c->referencePixelsPerUnit : 100.0f;
}

Vector2 Image::NativeSize() const {
    const Sprite* s = FindSprite();
    if (!s || s->pixelsPerUnit <= 0.0f)
        return {0.0f, 0.0f};
    // A sprite 200 pixels wide at 50 pixels per unit, on a canvas with reference 100, gives k = 2
    // and a width of 400.
    const float k = ReferencePixelsPerUnit() / s->pixelsPerUnit;
    return {static_cast<float>(s->width) * k, static_cast<float>(s->height) * k};
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !FindSprite())
        return;
    // With both anchors on one point the size delta is the size itself, not a difference from the
    // parent's span.
    rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
    rt->SetSizeDelta(NativeSize());
    SetAllDirty();
}

float Image::preferredWidth() const { return NativeSize().x; }

float Image::preferredHeight() const { return NativeSize().y; }

void Image::OnPopulateMesh(VertexHelper& out) {
    const RectTransform* rt = rectTransform();
    if (!rt)
        return;
    Rect r = rt->rect();
    const Sprite* s = FindSprite();
    const bool fits = imageType == ImageType::Simple || imageType == ImageType::Filled;
    if (keepAspect && fits && s && s->width > 0 && s->height > 0 && r.width > 0.0f && r.height > 0.0f) {
        // Shrink one side around the pivot until the rectangle has the sprite's aspect.
        const float spriteRatio = static_cast<float>(s->width) / static_cast<float>(s->height);
        const float rectRatio = r.width / r.height;
        const Vector2 pivot = rt->pivot();
        // A 400x100 sprite (ratio 4) in a 200x100 rectangle (ratio 2) gets h = 50; with pivot.y
        // 0.5, y moves by 25, so the pivot point stays where it was.
        if (spriteRatio > rectRatio) {
            const float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            const float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    out.AddRect({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, color());
}

void Image::Submit(const UIContext& ctx) {
    if (HiddenByOwnMask())
        return;
    const VertexHelper& m = GetMesh();
    const UIProjector p = MakeProjector(ctx);
    const Color tintNow = tintColor();
    const Sprite* s = FindSprite();
    const float spritePpu = s && s->pixelsPerUnit > 0.0f ? s->pixelsPerUnit : 100.0f;
    const std::vector<std::array<Vector2, 4>>& corners = ProjectedCorners(p);
    // A larger multiplier gives thinner borders: 2 projected pixels per unit with both densities
    // at 100 give a scale of 2, and a multiplier of 2 halves it to 1.
    const float borderScale = ProjectedPixelsPerUnit() * ReferencePixelsPerUnit() / (spritePpu * ppuMultiplier);
    for (std::size_t i = 0; i < m.Quads().size(); ++i) {
        DrawItem& item = AddItem(DrawKind::UIImage, ctx);
        item.sprite = spriteName;
        item.quad = corners[i];
        ColorQuad(m.Quads()[i], tintNow, item);
        // The quad spans the whole rectangle even for a filled image; the cut is described by
        // these fields and not made here.
        item.imageType = imageType;
        item.fillMethod = fill;
        item.fillOrigin = origin;
        item.fillAmount = amount;
        item.fillClockwise = clockwise;
        item.preserveAspect = keepAspect;
        item.borderScale = borderScale;
    }
}

} // namespace engine
