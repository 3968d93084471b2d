#include "board/Items/IBigBlock.h"

#include "engine/data/FieldCodec.h"

#include "board/Items/BigObjectHelper.h"
#include "board/Items/Slot.h"

ENGINE_REGISTER(IBigBlock) { type.Field("editorColor", &IBigBlock::editorColor); }

std::vector<Slot*> IBigBlock::GetSlots() const {
    std::vector<Slot*> live;
    live.reserve(slots.size());
    for (const engine::Ref<Slot>& cell : slots)
        if (Slot* held = cell.Get())
            live.push_back(held);
    return live;
}

void IBigBlock::BigSetup(Slot& anchorCell) {
    const engine::Ref<Slot> anchor(anchorCell);
    Setup(&anchorCell);
    if (Slot* cell = anchor.Get())
        BigObjectHelper::Setup(cell, slots, *this);
}

std::vector<Tavrik::GameCore::int2> IBigBlock::Shape() const { return {{0, 0}, {1, 0}, {0, 1}, {1, 1}}; }

void IBigBlock::DetachFromSlots() {
    for (const engine::Ref<Slot>& cell : slots)
        if (Slot* held = cell.Get(); held && held->block() == this)
            held->DetachContent(this);
    slots.clear();
    slot = nullptr;
}
