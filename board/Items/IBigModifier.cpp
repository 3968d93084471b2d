#include "board/Items/IBigModifier.h"

#include "engine/data/FieldCodec.h"

#include "board/Items/BigObjectHelper.h"
#include "board/Items/Slot.h"

ENGINE_REGISTER(IBigModifier) { type.Field("editorColor", &IBigModifier::editorColor); }

std::vector<Slot*> IBigModifier::GetSlots() const {
    std::vector<Slot*> live;
    live.reserve(slots.size());
    for (const engine::Ref<Slot>& cell : slots)
        if (Slot* held = cell.Get())
            live.push_back(held);
    return live;
}

void IBigModifier::BigSetup(Slot& anchorCell) {
    const engine::Ref<Slot> anchor(anchorCell);
    Setup(&anchorCell);
    if (Slot* cell = anchor.Get())
        BigObjectHelper::Setup(cell, slots, *this);
}

std::vector<Tavrik::GameCore::int2> IBigModifier::Shape() const { return {{0, 0}, {1, 0}, {0, 1}, {1, 1}}; }

void IBigModifier::DetachFromSlots() {
    for (const engine::Ref<Slot>& cell : slots)
        if (Slot* held = cell.Get())
            held->DetachContent(this);
    slots.clear();
    slot = nullptr;
}
