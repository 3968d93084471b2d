/*
 * Carries out the lava eruption and records when lava breaks. The eruption hits the ring of cells
 * around it first and picks its targets afterwards, so the choice is made on the board as those
 * hits left it. Targets are converted through LandOn, either at once or when a strike effect
 * arrives, which can be after the routine has ended. The static flag crushed is shared by all lava
 * chips; it is raised here and lowered by LavaChipReaction.
 */
#include "board/Features/Lava/LavaChip.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/IEffect.h"
#include "board/Effects/ScoreEffect.h"
#include "board/Effects/StrikeEffect.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/HitContext.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"

#include <algorithm>

ENGINE_REGISTER(LavaChip) { type.Field("rocketEffect", &LavaChip::rocketEffect); }

bool LavaChip::crushed = false;

namespace {

constexpr float kPushRadius = 5.0f;
constexpr float kPushForce = 60.0f;
constexpr float kScoreScale = 2.0f;

bool IsLava(const ISlotContent* content) { return content && content->GetType().IsA(LavaChip::StaticType()); }

} // namespace

void LavaChip::OnEndDestroying() {
    StoneChip::OnEndDestroying();
    crushed = true;
}

std::vector<Slot*> LavaChip::PickTargets(int wanted, const Slot* own, const Slot* partner) {
    std::vector<Slot*> pool;
    for (const auto& [at, cellRef] : Slot::allActive) {
        Slot* cell = cellRef.Get();
        if (!cell || cell == own || cell == partner || cell->block())
            continue;
        ISlotContent* content = cell->GetCurrentContent();
        if (!dynamic_cast<IChip*>(content) || !content->destroyable() || IsLava(content))
            continue;
        pool.push_back(cell);
    }
    // Each pick is uniform among the cells not chosen yet.
    std::vector<Slot*> chosen;
    // Picks leave the pool, so no cell is drawn twice; with wanted 5 and a pool of 2, the loop
    // ends with 2 chosen.
    while (static_cast<int>(chosen.size()) < wanted && !pool.empty()) {
        const auto index = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())));
        chosen.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return chosen;
}

void LavaChip::LandOn(Slot& cell) { FieldAssistant::Add<LavaChip>(&cell, ItemColor::Unknown); }

engine::Routine LavaChip::Mixing(IChip* partner) {
    const engine::Vector3 from = transform().position();
    if (const IEffect* reference = destroyingEffect.Get())
        if (IEffect* effect = Content::Emit<IEffect>(reference)) {
            effect->transform().SetPosition(from);
            effect->Play();
        }
    IChip::Explode(from, kPushRadius, kPushForce);

    Slot* own = slot.Get();
    const Slot* partnerCell = partner ? partner->slot.Get() : nullptr;
    if (own) {
        // A hit without cells announces no hit group.
        const HitContext blast(HitReason::BombExplosion);
        // Handles are gathered before the first hit, because a hit can change the board and with
        // it allActive, which must not change while it is being walked.
        std::vector<engine::Ref<Slot>> around;
        for (const auto& [at, cellRef] : Slot::allActive)
            if (const Slot* cell = cellRef.Get(); cell && cell->position.EightSideDistanceTo(own->position) == 1)
                around.push_back(cellRef);
        int score = 0;
        for (const engine::Ref<Slot>& cellRef : around)
            if (Slot* cell = cellRef.Get())
                score += cell->Hit(&blast);
        ScoreEffect::ShowScore(own->transform().position(), score, ItemColor::Uncolored, kScoreScale);
    }

    // The upper bound of Range is exclusive, so 3 and 8 + 1 give 3 to 8 strikes.
    const int wanted = engine::Random::Range(kFewestStrikes, kMostStrikes + 1);
    const StrikeEffect* flight = rocketEffect.Get();
    for (Slot* target : PickTargets(wanted, own, partnerCell)) {
        // The strike can arrive after this routine has ended, so its callback holds just this
        // handle and calls a static method; it does not need the chip.
        const engine::Ref<Slot> aim(*target);
        StrikeEffect* strike = flight ? Content::Emit<StrikeEffect>(flight) : nullptr;
        // A missing template or effect costs the flight, not the conversion.
        if (!strike) {
            LandOn(*target);
            continue;
        }
        strike->transform().SetPosition(from);
        strike->SetTarget(target->transform());
        // The cell is read again on arrival: it may have gone meanwhile.
        strike->onReach = [aim] {
            if (Slot* cell = aim.Get())
                LandOn(*cell);
        };
        strike->Play();
    }
    co_return;
}
