#include "board/Items/IChip.h"

#include "engine/runtime/Transform.h"

#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Slot.h"
#include "core/Assistants/Project.h"

#include <glm/geometric.hpp>

#include <cmath>

ENGINE_REGISTER(IChip) {}

void IChip::Initialize() {
    ISlotContent::Initialize();
    StartCoroutine(FallingBody::Motion(engine::Ref<ISlotContent>(*this)));
}

void IChip::OnLand() {
    if (ContentAnimator* clips = animator.Get())
        clips->Play("Landing");
    if (ContentSound* sounds = sound.Get(); sounds && isActiveContent())
        sounds->Play("Landing");
}

void IChip::Flashing() {
    PlayClipAndSound("Flashing");
    Project::onSwapSuccess.Remove(swapListener);
    swapListener = Project::onSwapSuccess.Add(engine::Ref<engine::Object>(*this), [this] { StopFlashing(); });
}

void IChip::StopFlashing() {
    if (ContentAnimator* clips = animator.Get())
        clips->Complete("Flashing");
    Project::onSwapSuccess.Remove(swapListener);
    swapListener = engine::kNoEventToken;
}

void IChip::FlashingOnDemand() { PlayClipAndSound("Flashing"); }

void IChip::StopFlashingOnDemand() {
    if (ContentAnimator* clips = animator.Get())
        clips->Complete("Flashing");
}

void IChip::ParentRemove() {
    if (Slot* cell = slot.Get(); cell && cell->chip() == this)
        cell->SetChip(nullptr);
}

void IChip::Explode(const engine::Vector3& center, float radius, float force) {
    // No chip lies within a radius that is not positive, and a push that is not a number would
    // leave the chip's position undefined for good.
    if (!(radius > 0.0f) || !std::isfinite(force))
        return;
    const Project* project = Project::main.Get();
    const float multiplier = project ? project->explosion_multiplier : Project::kDefaultExplosionMultiplier;
    // The live chips in active cells are the chips of the active cells: walking the cells avoids
    // a type test over every live object (mixes push once per lane cell).
    for (const auto& [at, cellRef] : Slot::allActive) {
        const Slot* cell = cellRef.Get();
        IChip* chip = cell ? cell->chip() : nullptr;
        if (!chip || chip->IsKilled() || cell->block() || !chip->isActiveContent())
            continue;
        const engine::Vector3 position = chip->transform().position();
        const float distance = glm::length(position - center);
        if (distance > radius)
            continue;
        const float falloff = (radius - distance) / radius;
        engine::Vector3 push = (position - center) * multiplier * force * (falloff * falloff);
        push.z = 0.0f;
        chip->AddImpuls(push);
    }
}
