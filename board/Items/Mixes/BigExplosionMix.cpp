/*
 * Turns two combined chips into a blast of two square rings. Prepare has to run first: it stores
 * the centre, the summed reward and the colour, because Destroying runs after both chips' cells
 * have been hit. Destroying then hits the rings in turn and ends with the score label.
 */
#include "board/Items/Mixes/BigExplosionMix.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/ScoreEffect.h"
#include "board/Items/HitContext.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/Slot.h"

#include <vector>

ENGINE_REGISTER(BigExplosionMix) {}

namespace {

int Reward(IChip& chip) {
    const IDestroyable* destroyable = chip.destroyable();
    return destroyable ? destroyable->destroyReward() : 0;
}

// The active cells at exactly `distance` (the larger of the x and y differences) from `center`,
// in the registry's order.
std::vector<engine::Ref<Slot>> Ring(const Tavrik::GameCore::int2& center, int distance) {
    std::vector<engine::Ref<Slot>> ring;
    // A cell two columns and one row away has distance 2, so ring 2 is a square outline of at most
    // 16 cells.
    for (const auto& [at, cell] : Slot::allActive)
        if (cell.IsValid() && at.EightSideDistanceTo(center) == distance)
            ring.push_back(cell);
    return ring;
}

} // namespace

void BigExplosionMix::Prepare(IChip& firstChip, IChip& secondChip) {
    if (const Slot* cell = secondChip.slot.Get())
        position = cell->position;
    score += Reward(firstChip) + Reward(secondChip);
    if (const IColored* colored = firstChip.colored())
        color = colored->color();
}

engine::Routine BigExplosionMix::Destroying() {
    IChip::Explode(transform().position(), 8.0f, 60.0f);
    std::vector<engine::Ref<Slot>> group = Ring(position, 1);
    for (const engine::Ref<Slot>& cell : Ring(position, 2))
        group.push_back(cell);
    // Both rings join one context before the first hit, so ring 1 is hit with the ring 2 cells
    // already in the group.
    const HitContext context(group, HitReason::BombExplosion);
    for (int distance = 1; distance <= 2; ++distance) {
        // Looked up anew for each ring, so a cell that left the registry during the delay is not
        // hit.
        for (const engine::Ref<Slot>& cell : Ring(position, distance))
            if (Slot* hit = cell.Get())
                hit->HitAndScore(&context);
        // Ring 1 is hit at 0 s, ring 2 at 0.1 s, and the label follows at 0.2 s.
        co_yield engine::WaitForSeconds(kRingDelay);
    }
    const engine::Ref<Slot>* center = Slot::allActive.Find(position);
    if (const Slot* cell = center ? center->Get() : nullptr)
        ScoreEffect::ShowScore(cell->transform().position(), score, color, 2.0f);
}
