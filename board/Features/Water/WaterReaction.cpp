#include "board/Features/Water/WaterReaction.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/IEffect.h"
#include "board/Features/Water/Water.h"
#include "board/Items/IChip.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"

#include <vector>

namespace {

// A chip caught by the water and the scale it had when the water took it.
struct Drowning {
    engine::Ref<IChip> chip;
    engine::Vector3 scale;
};

} // namespace

engine::Routine WaterReaction::React() {
    // The water whose cell is in play and shows a chip on top: a block over the chip (ice,
    // honey) keeps it dry.
    std::vector<engine::Ref<Water>> ocean;
    for (Water* water : ILiveContent::GetAll<Water>()) {
        const Slot* cell = water->slot.Get();
        if (!cell || !cell->isActiveSlot)
            continue;
        if (!dynamic_cast<IChip*>(cell->GetCurrentContent()))
            continue;
        ocean.emplace_back(*water);
    }
    if (ocean.empty())
        co_return;

    engine::Ref<IEffect> firstWave = nullptr;
    for (const engine::Ref<Water>& waterRef : ocean) {
        Water* water = waterRef.Get();
        if (!water)
            continue;
        water->PlayClipAndSound(Water::kDropClip);
        if (const IEffect* wave = water->waveEffect.Get()) {
            if (IEffect* made = Content::Emit<IEffect>(wave)) {
                IEffect::PutUnderBoard(made->transform());
                made->transform().SetPosition(water->transform().position());
                made->Play();
                if (!firstWave.IsValid())
                    firstWave = engine::Ref<IEffect>(*made);
            }
        }
    }

    std::vector<Drowning> chips;
    for (const engine::Ref<Water>& water : ocean)
        if (const Slot* cell = water ? water->slot.Get() : nullptr)
            if (IChip* chip = cell->chip())
                chips.push_back({engine::Ref<IChip>(*chip), chip->transform().localScale()});

    // The chips shrink from their own size to nothing; a chip gone meanwhile is skipped.
    float t = 1.0f;
    for (;;) {
        t -= engine::Time::deltaTime() / kDrownTime;
        if (t <= 0.0f)
            break;
        for (const Drowning& drowning : chips)
            if (IChip* chip = drowning.chip.Get(); chip && !chip->IsKilled())
                chip->transform().SetLocalScale(drowning.scale * t);
        co_yield engine::Yield();
    }

    // Whatever each cell holds now leaves it without a destroying sequence: detached first, so
    // the refill that follows announces nothing for it and no goal counts it.
    for (const engine::Ref<Water>& water : ocean) {
        Slot* cell = water ? water->slot.Get() : nullptr;
        IChip* chip = cell ? cell->chip() : nullptr;
        if (!chip || chip->IsKilled())
            continue;
        cell->DetachContent(chip);
        chip->Kill();
    }

    while (IEffect* wave = firstWave.Get()) {
        if (wave->IsKilled())
            break;
        co_yield engine::Yield();
    }
    co_yield engine::Yield(ReactionResult::Gravity);
}
