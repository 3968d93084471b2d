#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "board/ItemColor.h"

#include <optional>
#include <string>
#include <vector>

/// Dresses a piece in an `ItemColor`: tints a component with the colour's display colour
/// (`ChangeColor`), shows the sprite authored for the colour (`ChangeSprite`) or puts on the
/// skeleton skin authored for it (`ChangeSkin`). Cells dim and undim the painters under their
/// contents through the override.
class SetSpriteColor : public engine::Behaviour {
    ENGINE_OBJECT(SetSpriteColor, engine::Behaviour)

public:
    /// What is painted: a component on the painter's own object (`Text`: a UI text, else a world text).
    enum class Target { Sprite, Image, Text, ParticleSystem, TrailRenderer, TrailRendererMaterial, SpineAnimation };
    enum class Action { ChangeColor, ChangeSprite, ChangeSkin };
    /// Skin names of the skeleton, these very words.
    enum class SkinName { Blue, Green, Pink, Purple, White, Yellow };

    struct SpriteInfo {
        ENGINE_STRUCT(SpriteInfo)
        ItemColor color = ItemColor::Red;
        std::string sprite; // catalogue name; "" for none
    };
    struct SkinInfo {
        ENGINE_STRUCT(SkinInfo)
        ItemColor color = ItemColor::Red;
        SkinName skin = SkinName::Blue;
    };

    SetSpriteColor() = default;

    // --- Settings (template data) ---
    Target target = Target::Sprite;
    Action action = Action::ChangeColor;
    std::vector<SpriteInfo> sprites;
    std::vector<SkinInfo> skins;

    ItemColor backupColor = ItemColor::Universal; // last colour a `ChangeColor` painter applied

    /// Shows `itemColor` by the painter's action. A `ChangeColor` painter keeps the component's
    /// alpha unless `changeAlpha`; a colour without an entry leaves the other two unchanged.
    void SetColor(ItemColor itemColor, bool changeAlpha = false);
    /// A `ChangeSprite` painter's first sprite for the colour; none otherwise.
    std::optional<std::string> GetSprite(ItemColor itemColor) const;

    /// The painted component's colour (white for a skeleton or a missing component).
    engine::Color color();
    void SetColor(const engine::Color& value);
    /// The sprite of a `Sprite` or `Image` target; "" for others.
    std::string sprite();
    void SetSprite(const std::string& value);
    /// The skeleton's skin as a `SkinName` (`Blue`, 0, when it is not one); writes by name.
    SkinName skin();
    void SetSkin(SkinName value);
    /// The painted component, looked up on first use; null when the object lacks it.
    engine::Component* component();

    /// Dims the look: a `ChangeSprite` painter is tinted `realColor`; a `ChangeColor` painter
    /// shows its colour multiplied by `realColor`, keeping its alpha; skins are left alone.
    void OverrideColor(const engine::Color& realColor);
    /// Undoes the override: white tint for `ChangeSprite`, `backupColor` with the current alpha
    /// for `ChangeColor`.
    void ResetOvverridenColor();
    /// Tints a `Sprite` or `Image` target with `tColor`, or white when `reset`.
    void SpriteColorOverride(const engine::Color& tColor, bool reset);

private:
    engine::Ref<engine::Component> _component;
};

inline constexpr engine::EnumName<SetSpriteColor::Target> kSetSpriteColorTargetNames[] = {
    {SetSpriteColor::Target::Sprite, "Sprite"},
    {SetSpriteColor::Target::Image, "Image"},
    {SetSpriteColor::Target::Text, "Text"},
    {SetSpriteColor::Target::ParticleSystem, "ParticleSystem"},
    {SetSpriteColor::Target::TrailRenderer, "TrailRenderer"},
    {SetSpriteColor::Target::TrailRendererMaterial, "TrailRendererMaterial"},
    {SetSpriteColor::Target::SpineAnimation, "SpineAnimation"},
};
inline constexpr engine::EnumTable<SetSpriteColor::Target> kSetSpriteColorTargetTable{"SetSpriteColor.Target",
                                                                                      kSetSpriteColorTargetNames};
constexpr const engine::EnumTable<SetSpriteColor::Target>& EnumTableOf(SetSpriteColor::Target) {
    return kSetSpriteColorTargetTable;
}

inline constexpr engine::EnumName<SetSpriteColor::Action> kSetSpriteColorActionNames[] = {
    {SetSpriteColor::Action::ChangeColor, "ChangeColor"},
    {SetSpriteColor::Action::ChangeSprite, "ChangeSprite"},
    {SetSpriteColor::Action::ChangeSkin, "ChangeSkin"},
};
inline constexpr engine::EnumTable<SetSpriteColor::Action> kSetSpriteColorActionTable{"SetSpriteColor.Action",
                                                                                      kSetSpriteColorActionNames};
constexpr const engine::EnumTable<SetSpriteColor::Action>& EnumTableOf(SetSpriteColor::Action) {
    return kSetSpriteColorActionTable;
}

inline constexpr engine::EnumName<SetSpriteColor::SkinName> kSkinNameNames[] = {
    {SetSpriteColor::SkinName::Blue, "Blue"},   {SetSpriteColor::SkinName::Green, "Green"},
    {SetSpriteColor::SkinName::Pink, "Pink"},   {SetSpriteColor::SkinName::Purple, "Purple"},
    {SetSpriteColor::SkinName::White, "White"}, {SetSpriteColor::SkinName::Yellow, "Yellow"},
};
inline constexpr engine::EnumTable<SetSpriteColor::SkinName> kSkinNameTable{"SetSpriteColor.SkinName", kSkinNameNames};
constexpr const engine::EnumTable<SetSpriteColor::SkinName>& EnumTableOf(SetSpriteColor::SkinName) {
    return kSkinNameTable;
}
