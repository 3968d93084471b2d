/*
 * Gives a chip the same layer behaviour as the sandwich block, with `IChip` as the base for
 * registration and killing. The listener lives from `Initialize` to `OnKill`; a matching chip
 * nearby leads to a hit on this piece's cell, while the stack itself is handled by
 * `SandwichLayers`.
 */
#include "board/DLC/Sandwich/SandwichExChipped.h"

#include "engine/base/Log.h"
#include "engine/base/Xml.h"
#include "engine/data/FieldCodec.h"

#include "board/Items/Slot.h"
#include "board/SlotContent.h"
#include "core/Assistants/Project.h"

#include <pugixml.hpp>

#include <optional>

ENGINE_REGISTER(SandwichExChipped) { type.Field("layerObjects", &SandwichExChipped::layerObjects); }

void SandwichExChipped::Initialize() {
    IChip::Initialize();
    listener = Project::onSlotContentPrepareToDestroy.Add(
        engine::Ref<engine::Object>(*this), [this](ISlotContent& content) { OnContentDestroyed(content); });
}

void SandwichExChipped::OnKill() {
    Project::onSlotContentPrepareToDestroy.Remove(listener);
    // Cleared so the piece no longer holds the token of a removed listener.
    listener = engine::kNoEventToken;
    IChip::OnKill();
}

void SandwichExChipped::OnContentDestroyed(ISlotContent& content) {
    // Logged before the test, so contents that take no layer write the line too.
    engine::Log::Info(kLogLine);
    if (!SandwichLayers::BrokenBy(*this, content))
        return;
    // A piece without a cell has nothing to hit and ignores the event.
    if (Slot* cell = slot.Get())
        cell->HitAndScore();
}

void SandwichExChipped::OnChangeLayer(int newLayer) { SandwichLayers::ChangeLayer(*this, layerObjects, newLayer); }

engine::Routine SandwichExChipped::Destroying() {
    OnChangeLayer(0);
    co_return;
}

void SandwichExChipped::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    _layer = info.Item("layer").Int();
    SandwichLayers::Keep(*this, layerObjects, _layer);
}

void SandwichExChipped::Serialize(pugi::xml_node& element) const { element.append_attribute("layer") = _layer; }

void SandwichExChipped::Deserialize(const pugi::xml_node& element, SlotContent& entry) {
    // A missing or unreadable attribute leaves `entry` as it was.
    if (const std::optional<int> number = engine::Xml::IntAttribute(element, "layer"))
        entry.Item("layer").SetInt(*number);
}
