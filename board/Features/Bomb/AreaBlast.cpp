/*
 * Collects the cells around a blast centre and hits them, in two separate steps so that the caller
 * can use the group in between, for example to build the HitContext.
 */
#include "board/Features/Bomb/AreaBlast.h"

#include "board/Items/HitContext.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Utils.h"

using Tavrik::GameCore::Utils;

std::vector<engine::Ref<Slot>> AreaBlast::Neighbours(const Tavrik::GameCore::int2& center, bool withCenter) {
    std::vector<engine::Ref<Slot>> group;
    const auto add = [&group](const Tavrik::GameCore::int2& at) {
        if (const engine::Ref<Slot>* found = Slot::allActive.Find(at); found && found->IsValid())
            group.push_back(*found);
    };
    if (withCenter)
        add(center);
    for (const Tavrik::GameCore::Side side : Utils::allSides)
        add(center + Utils::ToInt2(side));
    return group;
}

void AreaBlast::HitAll(const std::vector<engine::Ref<Slot>>& group, const HitContext& context) {
    // Each reference is resolved just before its hit, so a cell lost since the group was built is
    // skipped.
    for (const engine::Ref<Slot>& ref : group)
        if (Slot* cell = ref.Get())
            cell->HitAndScore(&context);
}
