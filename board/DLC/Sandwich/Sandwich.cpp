/*
 * Connects a block's stack of layer objects to the destruction events of the board. Between
 * `Initialize` and `OnKill` a listener passes each content about to go to
 * `SandwichLayers::BrokenBy`; a yes becomes a hit on the block's own cell, and `_layer` is not
 * touched here. `OnChangeLayer` then only updates the visible stack.
 */
#include "board/DLC/Sandwich/Sandwich.h"

#include "engine/base/Xml.h"
#include "engine/data/FieldCodec.h"

#include "board/Items/Slot.h"
#include "board/SlotContent.h"
#include "core/Assistants/Project.h"

#include <pugixml.hpp>

#include <optional>

ENGINE_REGISTER(Sandwich) { type.Field("layerObjects", &Sandwich::layerObjects); }

void Sandwich::Initialize() {
    IBlock::Initialize();
    listener = Project::onSlotContentPrepareToDestroy.Add(
        engine::Ref<engine::Object>(*this), [this](ISlotContent& content) { OnContentDestroyed(content); });
}

void Sandwich::OnKill() {
    Project::onSlotContentPrepareToDestroy.Remove(listener);
    listener = engine::kNoEventToken;
    IBlock::OnKill();
}

void Sandwich::OnContentDestroyed(ISlotContent& content) {
    if (!SandwichLayers::BrokenBy(*this, content))
        return;
    if (Slot* cell = slot.Get())
        cell->HitAndScore();
}

void Sandwich::OnChangeLayer(int newLayer) { SandwichLayers::ChangeLayer(*this, layerObjects, newLayer); }

engine::Routine Sandwich::Destroying() {
    // Layer 0 lets `ChangeLayer` walk the whole stack down to index 0.
    OnChangeLayer(0);
    co_return;
}

void Sandwich::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    // Stored unclamped: with 3 objects and "layer" 5, `Keep` leaves all 3 and `_layer` stays 5.
    _layer = info.Item("layer").Int();
    SandwichLayers::Keep(*this, layerObjects, _layer);
}

void Sandwich::Serialize(pugi::xml_node& element) const { element.append_attribute("layer") = _layer; }

void Sandwich::Deserialize(const pugi::xml_node& element, SlotContent& entry) {
    if (const std::optional<int> number = engine::Xml::IntAttribute(element, "layer"))
        entry.Item("layer").SetInt(*number);
}
