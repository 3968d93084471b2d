/*
 * Runs the shared life of a chip combination, from template to removal. Mix copies the template,
 * lets the kind read the chips in Prepare, hits their cells and only then activates the copy.
 * Activate starts Process, which holds the gravity lock while the kind's Destroying routine runs
 * and the optional effect plays. The order matters: Prepare needs the chips still in their cells,
 * and nothing may take the lock before preparation has succeeded.
 */
#include "board/Items/Mixes/IChipMix.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/IEffect.h"
#include "board/Items/HitContext.h"
#include "board/Items/IChip.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

ENGINE_REGISTER(IChipMix) { type.Field("mixEffect", &IChipMix::mixEffect); }

void IChipMix::Initialize() {
    animator = engine::Ref<ContentAnimator>(GetComponent<ContentAnimator>());
    sound = engine::Ref<ContentSound>(GetComponent<ContentSound>());
}

// Releases the lock when the mix is killed before Process ends. It also runs when no lock is held:
// after a normal end, or after a failed Prepare.
void IChipMix::OnKill() { ISlotContent::RemoveLocker(*this); }

void IChipMix::OnCreateDestroyingEffect(IEffect& /*effect*/) {}

void IChipMix::Activate() {
    activated = true;
    StartCoroutine(Process());
}

engine::Routine IChipMix::Process() {
    // The routine belongs to the mix and stops with it, so `this` stays valid across yields.
    engine::Routine work = Destroying();
    ISlotContent::AddLocker(*this);
    if (const IEffect* reference = mixEffect.Get()) {
        IEffect* effect = nullptr;
        // A bad effect template costs only the visuals: the error is logged and the routine below
        // still does its work.
        try {
            effect = Content::Emit<IEffect>(reference);
        } catch (const std::invalid_argument& error) {
            engine::Log::Error(gameObject().GetName() + ": mixEffect: " + error.what());
        }
        if (effect) {
            effect->transform().SetPosition(transform().position());
            OnCreateDestroyingEffect(*effect);
            effect->Play();
        }
    }
    // Waits for the kind's routine, not for the effect, so the mix's length is set by Destroying
    // alone.
    co_yield engine::Yield(std::move(work));
    ISlotContent::RemoveLocker(*this);
    Kill();
}

IChipMix* IChipMix::FindTemplate(std::string_view name) {
    const engine::GameObject* found = Content::GetTemplate(name);
    if (!found) {
        engine::Log::Error("Mix template '" + std::string(name) +
                           "' is not in the content registry: that pair plays no mix");
        return nullptr;
    }
    IChipMix* mix = found->GetComponent<IChipMix>();
    if (!mix)
        engine::Log::Error("Mix template '" + std::string(name) + "' has no IChipMix: that pair plays no mix");
    return mix;
}

IChipMix* IChipMix::Mix(const IChipMix& reference, IChip& firstChip, IChip& secondChip) {
    IChipMix* mix = Content::Emit<IChipMix>(&reference);
    if (!mix)
        return nullptr;
    // Placed before Prepare, so the kind already finds the mix at its final position.
    mix->transform().SetPosition(secondChip.transform().position());
    try {
        mix->Prepare(firstChip, secondChip);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
        mix->Kill();
        return nullptr;
    }
    // Both cells are collected before any hit, because a hit may take a chip out of its cell. A
    // chip without a cell adds nothing.
    std::vector<engine::Ref<Slot>> cells;
    for (IChip* chip : {&firstChip, &secondChip})
        if (Slot* cell = chip->slot.Get())
            cells.emplace_back(*cell);
    const HitContext context(cells, HitReason::Matching);
    for (const engine::Ref<Slot>& cell : cells)
        if (Slot* hit = cell.Get())
            hit->Hit(&context);
    mix->Activate();
    return mix;
}
