/*
 * Keeps a countdown in `_layer` and shows it through a label and a warning object. It has two
 * separate endings: a hit zeroes the counter and lets the base class destroy the chip, while
 * Explosion plays the blast and leaves the chip in place. Set-up takes colour and counter from
 * level content or draws both at random, and the same two values are written to and read from XML.
 * Storing a counter does not refresh the display, so set-up calls SetLayer and then OnChangeLayer.
 */
#include "board/Features/Dynamite/Dynamite.h"

#include "engine/base/Log.h"
#include "engine/base/Xml.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/Effects/IEffect.h"
#include "board/Items/Chips/ChipColors.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/LevelPlace.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/SlotContent.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/URandom.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>

ENGINE_REGISTER(Dynamite) {
    type.Field("_color", &Dynamite::_color)
        .Field("explosionEffect", &Dynamite::explosionEffect)
        .Field("counter", &Dynamite::counter)
        .Field("warningObject", &Dynamite::warningObject);
}

namespace {

constexpr float kPushRadius = 10.0f;
constexpr float kPushForce = 60.0f;

bool IsNamedColor(ItemColor color) {
    const auto& named = ItemColorUtils::physiscalColors;
    return std::find(named.begin(), named.end(), color) != named.end();
}

} // namespace

void Dynamite::OnChangeLayer(int newLayer) {
    if (engine::TextMesh* label = counter.Get())
        label->text = std::to_string(newLayer);
    // Set on every change, so the warning also disappears if the counter rises: 3 shows it, 4
    // hides it.
    if (engine::GameObject* warning = warningObject.Get())
        warning->SetActive(newLayer < kWarningBelow);
}

std::string Dynamite::CounterText() const {
    const engine::TextMesh* label = counter.Get();
    return label ? label->text : std::string();
}

bool Dynamite::WarningShown() const {
    const engine::GameObject* warning = warningObject.Get();
    return warning && warning->activeSelf();
}

int Dynamite::Hit(const HitContext* hitContext) {
    // These checks must come before the counter is cleared. A dynamite at 7 that is hit in the
    // pass it was born in returns 0 and still reads 7.
    if (!isActiveContent() || birthDate >= BoardSession::Current().matchDate() || destroying())
        return 0;
    _layer = 0;
    return ISlotContent::Hit(hitContext);
}

engine::Routine Dynamite::Destroying() {
    BoardSession::Current().AddScorePoint(1);
    engine::Routine played = PlayDestroying();
    co_yield engine::Yield(std::move(played));
}

void Dynamite::Explosion() {
    if (ContentAnimator* clips = animator.Get())
        clips->Play("Explosion");
    IChip::Explode(transform().position(), kPushRadius, kPushForce);
    const IEffect* reference = explosionEffect.Get();
    IEffect* effect = reference ? Content::Emit<IEffect>(reference) : nullptr;
    // A missing effect ends the method here, after the clip and the push have already happened.
    if (!effect)
        return;
    effect->transform().SetPosition(transform().position());
    if (ItemColorUtils::IsPhysicalColor(_color))
        effect->Repaint(_color);
    effect->Play();
}

void Dynamite::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    const ItemColor wanted = info.Item("color").ItemColor;
    if (IsNamedColor(wanted)) {
        ISlotContent::Repaint(*this, wanted);
    } else {
        engine::Log::Warning(LevelPlace::Of(*this) + ": \"color\" " + std::to_string(static_cast<int>(wanted)) +
                             " is no chip colour; one of the session's colours is used");
        // Passing Unknown instead of the rejected colour forces a draw from the mask.
        ChipColors::PaintPhysicalOrFromMask(*this, ItemColor::Unknown);
    }
    const int given = info.Item("layer").Int();
    // The lower bound is 1, so a fresh dynamite does not start at the count where it explodes: 0
    // becomes 1 and 150 becomes 99, each with a warning, while 7 passes silently.
    const int kept = std::clamp(given, 1, kLayerCount);
    if (kept != given)
        engine::Log::Warning(LevelPlace::Of(*this) + ": \"layer\" " + std::to_string(given) + " reads as " +
                             std::to_string(kept));
    // SetLayer stores the number and OnChangeLayer displays it; without the second call the label
    // would keep its template text.
    SetLayer(kept);
    OnChangeLayer(_layer);
}

void Dynamite::OnSetup(Slot& /*slot*/) {
    ChipColors::PaintPhysicalOrFromMask(*this, ItemColor::Unknown);
    // The default range starts at 5, above the warning threshold, so such a dynamite begins with
    // the warning hidden.
    SetLayer(URandom::main().Range(randomLayerRange));
    OnChangeLayer(_layer);
}

std::vector<std::string> Dynamite::GetAnimationNames() const {
    std::vector<std::string> names = ISlotContent::GetAnimationNames();
    names.emplace_back("Explosion");
    return names;
}

void Dynamite::Serialize(pugi::xml_node& element) const {
    ChipColors::Write(element, _color);
    element.append_attribute("layer") = _layer;
}

void Dynamite::Deserialize(const pugi::xml_node& element, SlotContent& entry) {
    ChipColors::Read(element, entry);
    // A missing or unreadable number leaves the entry as it was. The range is not checked here;
    // OnSetupByContentInfo clamps it when the entry is used.
    if (const std::optional<int> number = engine::Xml::IntAttribute(element, "layer"))
        entry.Item("layer").SetInt(*number);
}
