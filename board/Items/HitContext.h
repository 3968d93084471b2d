#pragma once

#include "engine/runtime/Ref.h"

#include "board/Items/HitReason.h"

#include <cstdint>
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
    // Which announcement made it (counted from 1 over the run); 0 for a context that announced
    // nothing. Listeners that all judge the same group tell one announcement from the next by it.
    std::uint64_t announcement = 0;

    /// Announcements made so far.
    static std::uint64_t announcements;
};
