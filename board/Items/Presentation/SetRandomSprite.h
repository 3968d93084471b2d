#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Behaviour.h"

#include <string>
#include <vector>

/// Shows one of its sprites, drawn at random, on a sprite renderer or a UI image.
class SetRandomSprite : public engine::Behaviour {
    ENGINE_OBJECT(SetRandomSprite, engine::Behaviour)

public:
    enum class Target { Sprite, Image };

    SetRandomSprite() = default;

    Target target = Target::Sprite;
    std::vector<std::string> sprites; // catalogue names

    void Start() override;
    /// Draws a sprite uniformly from `sprites` (nothing when empty) and shows it on the target.
    void Set();
};

inline constexpr engine::EnumName<SetRandomSprite::Target> kSetRandomSpriteTargetNames[] = {
    {SetRandomSprite::Target::Sprite, "Sprite"}, {SetRandomSprite::Target::Image, "Image"}};
inline constexpr engine::EnumTable<SetRandomSprite::Target> kSetRandomSpriteTargetTable{"SetRandomSprite.Target",
                                                                                        kSetRandomSpriteTargetNames};
constexpr const engine::EnumTable<SetRandomSprite::Target>& EnumTableOf(SetRandomSprite::Target) {
    return kSetRandomSpriteTargetTable;
}
