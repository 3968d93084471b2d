/*
 * Keeps a layer count on a cell and shows it as pictures in two renderers, one fed from each
 * picture list. Level data sets the count through OnSetupByContentInfo, and later changes arrive
 * through OnChangeLayer; both end in Show. From Initialize to OnKill each glass also listens to
 * the project-wide event for contents about to be destroyed, and a honey glass answers a nearby
 * matched chip by hitting its own cell.
 */
#include "board/Features/Glass/Glass.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"

#include "board/BoardSession.h"
#include "board/Items/IChip.h"
#include "board/Items/LevelPlace.h"
#include "board/Items/Slot.h"
#include "board/SlotContent.h"
#include "core/Assistants/Project.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

ENGINE_REGISTER(Glass) {
    type.Field("sprites", &Glass::sprites)
        .Field("glasses", &Glass::glasses)
        .Field("renderer", &Glass::renderer)
        .Field("glass", &Glass::glass);
}

namespace {

void ShowPicture(const engine::Ref<engine::SpriteRenderer>& target, const std::vector<std::string>& pictures,
                 std::size_t index) {
    // The two lists may differ in length; a list too short for this index leaves its renderer's
    // picture as it was.
    if (engine::SpriteRenderer* shown = target.Get(); shown && index < pictures.size())
        shown->sprite = pictures[index];
}

} // namespace

bool Glass::IsHoney(const ISlotContent* content) {
    const auto* asGlass = dynamic_cast<const Glass*>(content);
    return asGlass && asGlass->isHoney();
}

void Glass::Initialize() {
    ISlotModifier::Initialize();
    // The token doubles as the "subscribed" flag: a repeated Initialize adds no second handler,
    // which would make honey hit its cell twice per chip. OnKill resets it.
    if (destroyListener == engine::kNoEventToken)
        destroyListener = Project::onSlotContentPrepareToDestroy.Add(
            engine::Ref<engine::Object>(this), [this](ISlotContent& content) { OnContentDestroyed(content); });
}

void Glass::OnKill() {
    Project::onSlotContentPrepareToDestroy.Remove(destroyListener);
    destroyListener = engine::kNoEventToken;
    ISlotModifier::OnKill();
}

void Glass::OnChangeLayer(int newLayer) {
    PlayClipAndSound("LayerDown");
    Show(newLayer);
}

engine::Routine Glass::Destroying() {
    engine::Routine presentation = PlayDestroying();
    co_yield engine::Yield(std::move(presentation));
}

bool Glass::IsCompatibleWithGoal(const engine::Component& goal) const {
    const ISlotContent* target = BoardSession::Current().CollectionTarget(goal);
    return target && target->EqualContent(this);
}

void Glass::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    _layer = info.Item("layer").Int();
    const int pictures = static_cast<int>(sprites.size());
    // Capped by sprites alone: with 3 sprites a level value of 5 is stored as 3. With no sprites
    // the value is kept as read.
    if (pictures > 0 && _layer > pictures) {
        engine::Log::Warning(LevelPlace::Of(*this) + ": layer " + std::to_string(_layer) + " is lowered to " +
                             std::to_string(pictures) + ", its thickest picture");
        _layer = pictures;
    }
    Show(_layer);
}

void Glass::Show(int thickness) {
    // The longer list sets the range. With 3 pictures, thickness 5 shows index 2 and thickness 0
    // shows index 0, both with a warning; _layer itself is not touched.
    const int pictures = static_cast<int>(std::max(sprites.size(), glasses.size()));
    if (pictures == 0)
        return;
    int shown = thickness;
    if (shown < 1 || shown > pictures) {
        shown = std::clamp(shown, 1, pictures);
        engine::Log::Warning(LevelPlace::Of(*this) + ": layer " + std::to_string(thickness) +
                             " has no picture; showing layer " + std::to_string(shown));
    }
    const auto index = static_cast<std::size_t>(shown - 1);
    ShowPicture(renderer, sprites, index);
    ShowPicture(glass, glasses, index);
}

void Glass::OnContentDestroyed(ISlotContent& content) {
    // A content destroyed without a hit context has no known reason, so it never counts as
    // matched.
    if (!isHoney() || !content.context || content.context->reason != HitReason::Matching)
        return;
    if (!dynamic_cast<IChip*>(&content))
        return;
    Slot* own = slot.Get();
    const Slot* there = content.slot.Get();
    if (!own || !there)
        return;
    // Steps along both axes are added: the same cell gives 0, a straight neighbour 1, and a
    // diagonal one 1 + 1 = 2, which is too far.
    const int distance = std::abs(own->position.x - there->position.x) + std::abs(own->position.y - there->position.y);
    if (distance < 2)
        own->HitAndScore();
}

void Glass::Serialize(pugi::xml_node& element) const { element.append_attribute("layer").set_value(_layer); }

void Glass::Deserialize(const pugi::xml_node& element, SlotContent& entry) {
    if (const pugi::xml_attribute value = element.attribute("layer"))
        entry.Item("layer").SetInt(value.as_int());
}
