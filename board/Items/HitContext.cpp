/*
 * Builds hit groups and announces them. The counter goes up in the member initialisers, before the
 * event is raised, so listeners already read the new number; the first announced group gets 1.
 */
#include "board/Items/HitContext.h"

#include "board/Items/Slot.h"
#include "core/Assistants/Project.h"

#include <utility>

std::uint64_t HitContext::announcements = 0;

HitContext::HitContext(HitReason hitReason) : reason(hitReason) {}

HitContext::HitContext(std::vector<engine::Ref<Slot>> cells, HitReason hitReason)
    : group(std::move(cells)), reason(hitReason), announcement(++announcements) {
    Project::onHitSolution.Raise(*this);
}

HitContext::HitContext(Slot& cell, HitReason hitReason)
    : group{engine::Ref<Slot>(cell)}, reason(hitReason), announcement(++announcements) {
    Project::onHitSolution.Raise(*this);
}
