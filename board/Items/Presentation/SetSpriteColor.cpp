/*
 * Paints one component of a piece to suit an item colour. SetColor with an `ItemColor` branches on
 * `action` and hands over to the low-level setters, which branch on `target`. Those setters and
 * the matching getters reach the component through component(), which caches it. OverrideColor and
 * ResetOvverridenColor lay a temporary tint over the result and take it off again; for
 * `ChangeColor` they start from `backupColor`, which SetColor records.
 */
#include "board/Items/Presentation/SetSpriteColor.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "board/Items/RealColors.h"

using SetSpriteColorSpriteInfo = SetSpriteColor::SpriteInfo;
using SetSpriteColorSkinInfo = SetSpriteColor::SkinInfo;

ENGINE_STRUCT_REGISTER(SetSpriteColorSpriteInfo) {
    type.Field("color", &SetSpriteColorSpriteInfo::color).Field("sprite", &SetSpriteColorSpriteInfo::sprite);
}

ENGINE_STRUCT_REGISTER(SetSpriteColorSkinInfo) {
    type.Field("color", &SetSpriteColorSkinInfo::color).Field("skin", &SetSpriteColorSkinInfo::skin);
}

ENGINE_REGISTER(SetSpriteColor) {
    type.Field("target", &SetSpriteColor::target)
        .Field("action", &SetSpriteColor::action)
        .Field("sprites", &SetSpriteColor::sprites)
        .Field("skins", &SetSpriteColor::skins);
}

namespace {

// The material colour a `TrailRendererMaterial` painter writes.
constexpr const char* kMaterialColor = "_Color";

} // namespace

// Once found, the component is returned without looking at `target` again, so `target` has to be
// settled before the first call: the static casts in the accessors rely on the two agreeing. A
// failed lookup is not final, since an empty reference leads to a new search on the next call.
engine::Component* SetSpriteColor::component() {
    if (engine::Component* found = _component.Get())
        return found;
    engine::Component* found = nullptr;
    switch (target) {
    case Target::Sprite:
        found = GetComponent<engine::SpriteRenderer>();
        break;
    case Target::Image:
        found = GetComponent<engine::Image>();
        break;
    case Target::Text:
        // A UI text, or else a world text (the board's floating labels).
        found = GetComponent<engine::Text>();
        if (!found)
            found = GetComponent<engine::TextMesh>();
        break;
    case Target::ParticleSystem:
        found = GetComponent<engine::ParticleSystem>();
        break;
    case Target::TrailRenderer:
    case Target::TrailRendererMaterial:
        found = GetComponent<engine::TrailRenderer>();
        break;
    case Target::SpineAnimation:
        found = GetComponent<engine::SkeletonAnimation>();
        break;
    }
    _component = engine::Ref<engine::Component>(found);
    return found;
}

engine::Color SetSpriteColor::color() {
    engine::Component* painted = component();
    if (!painted)
        return engine::Color::White();
    switch (target) {
    case Target::Sprite:
        return static_cast<engine::SpriteRenderer*>(painted)->color;
    case Target::Image:
        return static_cast<engine::Graphic*>(painted)->color();
    case Target::Text:
        // For this target component() may hold either kind of text, so the type is tested at run
        // time; the cast to `Graphic` is valid only once a `TextMesh` is ruled out.
        if (auto* world = dynamic_cast<engine::TextMesh*>(painted))
            return world->color;
        return static_cast<engine::Graphic*>(painted)->color();
    case Target::ParticleSystem:
        return static_cast<engine::ParticleSystem*>(painted)->startColor;
    case Target::TrailRenderer:
        // The start colour stands for the whole trail, as SetColor gives both ends the same value.
        return static_cast<engine::TrailRenderer*>(painted)->startColor;
    case Target::TrailRendererMaterial:
        return static_cast<engine::TrailRenderer*>(painted)->material.GetColor(kMaterialColor);
    case Target::SpineAnimation:
        break;
    }
    return engine::Color::White();
}

void SetSpriteColor::SetColor(const engine::Color& value) {
    engine::Component* painted = component();
    if (!painted)
        return;
    switch (target) {
    case Target::Sprite:
        static_cast<engine::SpriteRenderer*>(painted)->color = value;
        break;
    case Target::Image:
        static_cast<engine::Graphic*>(painted)->SetColor(value);
        break;
    case Target::Text:
        if (auto* world = dynamic_cast<engine::TextMesh*>(painted))
            world->color = value;
        else
            static_cast<engine::Graphic*>(painted)->SetColor(value);
        break;
    case Target::ParticleSystem:
        static_cast<engine::ParticleSystem*>(painted)->startColor = value;
        break;
    case Target::TrailRenderer: {
        auto* trail = static_cast<engine::TrailRenderer*>(painted);
        trail->startColor = value;
        trail->endColor = value;
        break;
    }
    case Target::TrailRendererMaterial:
        static_cast<engine::TrailRenderer*>(painted)->material.SetColor(kMaterialColor, value);
        break;
    case Target::SpineAnimation:
        break;
    }
}

std::string SetSpriteColor::sprite() {
    engine::Component* painted = component();
    if (!painted)
        return {};
    if (target == Target::Sprite)
        return static_cast<engine::SpriteRenderer*>(painted)->sprite;
    if (target == Target::Image)
        return static_cast<engine::Image*>(painted)->sprite();
    return {};
}

void SetSpriteColor::SetSprite(const std::string& value) {
    engine::Component* painted = component();
    if (!painted)
        return;
    // Other targets ignore the call, so a `ChangeSprite` painter aimed at a text changes nothing.
    if (target == Target::Sprite)
        static_cast<engine::SpriteRenderer*>(painted)->sprite = value;
    else if (target == Target::Image)
        static_cast<engine::Image*>(painted)->SetSprite(value);
}

SetSpriteColor::SkinName SetSpriteColor::skin() {
    // Guards the cast below, since component() yields a skeleton for this target alone.
    if (target != Target::SpineAnimation)
        return SkinName::Blue;
    auto* skeletal = static_cast<engine::SkeletonAnimation*>(component());
    if (!skeletal)
        return SkinName::Blue;
    // A skin name outside the table gives no value from Parse, and Blue takes its place.
    return kSkinNameTable.Parse(skeletal->skeleton().skinName()).value_or(SkinName::Blue);
}

void SetSpriteColor::SetSkin(SkinName value) {
    if (target != Target::SpineAnimation)
        return;
    if (auto* skeletal = static_cast<engine::SkeletonAnimation*>(component()))
        skeletal->skeleton().SetSkin(kSkinNameTable.ToString(value));
}

void SetSpriteColor::SetColor(ItemColor itemColor, bool changeAlpha) {
    switch (action) {
    case Action::ChangeColor: {
        // Recorded before painting, because the override and its reset start again from this
        // colour and not from what the component shows.
        backupColor = itemColor;
        engine::Color real = RealColors::Get(itemColor);
        // With a component faded to alpha 0.4 and a display colour of alpha 1, the piece stays at
        // 0.4; with `changeAlpha` it goes to 1.
        if (!changeAlpha)
            real.a = color().a;
        // The argument is an `engine::Color`, which selects the low-level overload, so this does
        // not recurse.
        SetColor(real);
        break;
    }
    case Action::ChangeSprite:
        if (const std::optional<std::string> shown = GetSprite(itemColor))
            SetSprite(*shown);
        break;
    case Action::ChangeSkin:
        for (const SkinInfo& entry : skins)
            if (entry.color == itemColor) {
                // The first entry for the colour wins; the `break` after it leaves the loop, not
                // the switch.
                SetSkin(entry.skin);
                break;
            }
        break;
    }
}

std::optional<std::string> SetSpriteColor::GetSprite(ItemColor itemColor) const {
    if (action != Action::ChangeSprite)
        return std::nullopt;
    // An entry with an empty name is passed over and the search goes on: with Red mapped first to
    // "" and then to "a", the result is "a".
    for (const SpriteInfo& entry : sprites)
        if (entry.color == itemColor && !entry.sprite.empty())
            return entry.sprite;
    return std::nullopt;
}

void SetSpriteColor::OverrideColor(const engine::Color& realColor) {
    if (action == Action::ChangeSprite) {
        SpriteColorOverride(realColor, false);
    } else if (action == Action::ChangeColor) {
        // Multiplies the stored colour, not the shown one, so repeated overrides do not add up: a
        // red of 0.8 overridden by 0.5 gives 0.4 every time.
        const engine::Color base = RealColors::Get(backupColor);
        SetColor(engine::Color(base.r * realColor.r, base.g * realColor.g, base.b * realColor.b, color().a));
    }
}

void SetSpriteColor::ResetOvverridenColor() {
    if (action == Action::ChangeSprite)
        SpriteColorOverride(engine::Color::White(), true);
    else if (action == Action::ChangeColor)
        SetColor(backupColor, false);
}

// Writes the whole colour, alpha included, unlike the `ChangeColor` override, which keeps the
// component's alpha. With `reset` the value of `tColor` is ignored.
void SetSpriteColor::SpriteColorOverride(const engine::Color& tColor, bool reset) {
    if (target == Target::Sprite || target == Target::Image)
        SetColor(reset ? engine::Color::White() : tColor);
}
