/*
 * Attaches one content to the existing cells its shape covers. The caller's list records them and
 * keeps a repeated call from attaching to the same cell twice.
 */
#include "board/Items/BigObjectHelper.h"

#include "board/Items/IBigObject.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"

#include <algorithm>
#include <stdexcept>

void BigObjectHelper::Setup(Slot* slot, std::vector<engine::Ref<Slot>>& slots, ISlotContent& content) {
    const auto* big = dynamic_cast<const IBigObject*>(&content);
    if (!big)
        return;
    bool centred = false;
    for (const Tavrik::GameCore::int2& offset : big->Shape()) {
        if (offset == Tavrik::GameCore::int2::zero)
            centred = true;
        // Without a slot the loop still runs, so that a shape lacking its zero offset is reported.
        if (!slot)
            continue;
        // From (3,3), offset (1,0) looks up (4,3).
        Slot* cell = Slot::HasSlot(slot->position + offset);
        if (!cell)
            continue;
        const bool listed =
            std::any_of(slots.begin(), slots.end(), [cell](const engine::Ref<Slot>& entry) { return entry == cell; });
        if (listed)
            continue;
        cell->AttachContent(&content);
        slots.emplace_back(*cell);
    }
    if (!centred)
        throw std::logic_error(kNotCentered);
}
