#pragma once

#include "engine/runtime/Ref.h"

#include "board/Items/HitReason.h"

#include <vector>

class Slot;

/// The cells hit together and why. Every constructor that takes cells announces the group
/// once on `Project::onHitSolution`; the one with a reason alone announces nothing.
class HitContext {
public:
    explicit HitContext(HitReason hitReason);
    HitContext(std::vector<engine::Ref<Slot>> cells, HitReason hitReason);
    HitContext(Slot& cell, HitReason hitReason);

    std::vector<engine::Ref<Slot>> group; // weak: a cell of the group may be gone by the time it is read
    HitReason reason = HitReason::Unknown;
};
