/*
 * Turns one chip beside the lava into lava per move, unless the crushed flag is up. React consumes
 * the flag first, then Spread draws one cell from Candidates and swaps its chip for lava; gravity
 * is requested only if that happened.
 */
#include "board/Features/Lava/LavaChipReaction.h"

#include "engine/base/Random.h"

#include "board/Features/Lava/LavaChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Side.h"

#include <algorithm>

namespace {

using Tavrik::GameCore::Side;

constexpr Side kStraight[] = {Side::Right, Side::Top, Side::Left, Side::Bottom};

bool IsLava(const ISlotContent* content) { return content && content->GetType().IsA(LavaChip::StaticType()); }

} // namespace

std::vector<Slot*> LavaChipReaction::Candidates() {
    std::vector<Slot*> candidates;
    for (const auto& [at, cellRef] : Slot::allActive) {
        const Slot* lava = cellRef.Get();
        if (!lava || !IsLava(lava->GetCurrentContent()))
            continue;
        for (const Side side : kStraight) {
            Slot* next = lava->Item(side);
            if (!next || !next->isActiveSlot || next->block())
                continue;
            IChip* chip = next->chip();
            if (!chip || !chip->destroyable() || IsLava(chip))
                continue;
            // A chip between two lava cells is met twice but listed once, so it has the same
            // chance as the others: with 4 candidates, 1 in 4.
            if (std::find(candidates.begin(), candidates.end(), next) == candidates.end())
                candidates.push_back(next);
        }
    }
    return candidates;
}

bool LavaChipReaction::Spread() {
    const std::vector<Slot*> candidates = Candidates();
    // An empty list has no valid index to draw, so this test must come before the draw.
    if (candidates.empty())
        return false;
    Slot* cell = candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    // Detached before it dies, so the add that follows has nothing to announce: no score, no
    // goal count, and a bomb so removed does not go off.
    if (IChip* victim = cell->chip()) {
        cell->DetachContent(victim);
        victim->slot = nullptr;
        victim->Kill();
    }
    FieldAssistant::Add<LavaChip>(cell, ItemColor::Unknown);
    return true;
}

engine::Routine LavaChipReaction::React() {
    if (LavaChip::crushed) {
        // Lowered as it is read, so broken lava holds back a single spread and the next move can
        // spread again.
        LavaChip::crushed = false;
        co_return;
    }
    if (!Spread())
        co_return;
    co_yield engine::Yield(ReactionResult::Gravity);
}
