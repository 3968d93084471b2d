#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Ref.h"

#include "board/Effects/NodeEffect.h"
#include "board/ItemColor.h"

#include <optional>
#include <string>

namespace engine {
class SpriteRenderer;
struct Sprite;
} // namespace engine

class ISlotContent;

/// A collected piece's icon flying to its goal counter.
class CollectionEffect : public NodeEffect {
    ENGINE_OBJECT(CollectionEffect, NodeEffect)

public:
    static constexpr const char* kIconName = "Icon";

    CollectionEffect() = default;

    engine::Ref<engine::SpriteRenderer> icon; // template data: the flying icon; null shows nothing

    /// Shows the look of `item`'s child "Icon": the sprite its painter has for `color` when that
    /// is a real colour, else the child's own sprite. Nothing when the item has no such child.
    void SetItem(const ISlotContent& item, ItemColor color);
    /// Shows `sprite`, scaling the icon so the new sprite fits the old one's box (only when both
    /// have a size above 0).
    void SetIcon(const std::string& sprite);
    /// Adds `v` to the icon's sorting order.
    void SetOrder(int v);
    /// The sprite's size in world units; none for no sprite or one of zero size.
    static std::optional<engine::Vector2> GetSpriteSize(const engine::Sprite* s);
};
