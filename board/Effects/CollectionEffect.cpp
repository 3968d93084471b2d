/*
 * Gives a flying icon the look of a collected piece. `SetItem` picks a sprite name from the
 * piece's "Icon" child and hands it to `SetIcon`, which swaps the sprite and rescales the icon
 * from the sizes `GetSpriteSize` reports. Each missing part ends the work early and leaves the
 * template's look.
 */
#include "board/Effects/CollectionEffect.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Presentation/SetSpriteColor.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(CollectionEffect) { type.Field("icon", &CollectionEffect::icon); }

void CollectionEffect::SetItem(const ISlotContent& item, ItemColor color) {
    const engine::Transform* child = item.transform().Find(kIconName);
    if (!child)
        return;
    std::optional<std::string> sprite;
    if (ItemColorUtils::IsPhysicalColor(color))
        if (const SetSpriteColor* painter = child->gameObject().GetComponent<SetSpriteColor>())
            sprite = painter->GetSprite(color);
    // Reached for a colour that is not physical, a child without a painter, or a painter that has
    // no sprite for the colour.
    if (!sprite)
        if (const engine::SpriteRenderer* renderer = child->gameObject().GetComponent<engine::SpriteRenderer>())
            sprite = renderer->sprite;
    if (sprite)
        SetIcon(*sprite);
}

void CollectionEffect::SetIcon(const std::string& sprite) {
    engine::SpriteRenderer* shown = icon.Get();
    if (!shown)
        return;
    // The old size must be read before the sprite name is replaced.
    const std::optional<engine::Vector2> a = GetSpriteSize(engine::SpriteCatalogue::Find(shown->sprite));
    const std::optional<engine::Vector2> b = GetSpriteSize(engine::SpriteCatalogue::Find(sprite));
    // Set before the size check, so the new sprite shows at the present scale even when a size is
    // unknown.
    shown->sprite = sprite;
    if (!a || !b)
        return;
    // The smaller ratio keeps the proportions: an old box of 2 x 2 and a new sprite of 4 x 2 give
    // min(0.5, 1) = 0.5, so it shows as 2 x 1.
    const float fit = std::min(a->x / b->x, a->y / b->y);
    shown->transform().SetLocalScale(shown->transform().localScale() * fit);
}

void CollectionEffect::SetOrder(int v) {
    // Added to the present order, so repeated calls add up.
    if (engine::SpriteRenderer* shown = icon.Get())
        shown->sortingOrder += v;
}

std::optional<engine::Vector2> CollectionEffect::GetSpriteSize(const engine::Sprite* s) {
    if (!s || s->width <= 0 || s->height <= 0)
        return std::nullopt;
    const engine::Vector2 size = s->worldSize();
    // A sprite of no size (or none that is finite) has no box to fit into.
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return std::nullopt;
    return size;
}
