#include "board/Items/HitContext.h"

#include "board/Items/Slot.h"
#include "core/Assistants/Project.h"

#include <utility>

HitContext::HitContext(HitReason hitReason) : reason(hitReason) {}

HitContext::HitContext(std::vector<engine::Ref<Slot>> cells, HitReason hitReason)
    : group(std::move(cells)), reason(hitReason) {
    Project::onHitSolution.Raise(*this);
}

HitContext::HitContext(Slot& cell, HitReason hitReason) : group{engine::Ref<Slot>(cell)}, reason(hitReason) {
    Project::onHitSolution.Raise(*this);
}
