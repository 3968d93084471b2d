/*
 * Picks a colour, gathers the matching cells and launches a strike at each, so that the damage
 * lands when the strikes arrive and not when the blast starts. Mixing with a partner and dying
 * alone share one path: Destroying calls Mixing with null. Blast settles `targetColor`, GetTargets
 * may replace it, and Strike then paints with it, so these steps depend on their order. What
 * happens on arrival is either a direct hit or EmitBomb, depending on whether the partner supplied
 * a bomb template.
 */
#include "board/Features/Bomb/NodeBomb.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/StrikeEffect.h"
#include "board/Items/Chips/ChipColors.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IColored.h"
#include "board/Items/IDefaultSlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

ENGINE_REGISTER(NodeBomb) {
    type.Field("mixingPriority", &NodeBomb::mixingPriority).Field("rocketEffect", &NodeBomb::rocketEffect);
}

engine::Routine NodeBomb::Mixing(IChip* partner) {
    return Blast(partner ? engine::Ref<IChip>(*partner) : engine::Ref<IChip>());
}

engine::Routine NodeBomb::Blast(engine::Ref<IChip> partnerRef) {
    // All of the blast happens in the first step; the strikes do the waiting.
    IChip* partner = partnerRef.Get();
    PlayClipAndSound("Destroying");

    // The colour is tried in three steps: the bomb's own, then the partner's, then a draw from the
    // mask. An own colour of Unknown with a red partner gives red; with no partner the draw
    // decides, and an empty draw leaves Unknown.
    const IColored* own = colored();
    targetColor = own ? own->color() : ItemColor::Unknown;
    if (!ItemColorUtils::IsPhysicalColor(targetColor) && partner)
        if (const IColored* partnerColored = partner->colored())
            targetColor = partnerColored->color();
    if (!ItemColorUtils::IsPhysicalColor(targetColor))
        targetColor = ChipColors::DrawFromMask().value_or(ItemColor::Unknown);

    if (partner && destroyingEffect) {
        // A reference that cannot be emitted is logged here, so a bad effect costs the picture but
        // not the strikes that follow.
        try {
            if (IEffect* effect = Content::Emit<IEffect>(destroyingEffect.Get())) {
                effect->transform().SetPosition(transform().position());
                if (ItemColorUtils::IsPhysicalColor(targetColor))
                    effect->Repaint(targetColor);
                effect->Play();
            }
        } catch (const std::invalid_argument& error) {
            engine::Log::Error(gameObject().GetName() + ": destroyingEffect: " + error.what());
        }
    }

    // Stays null unless the partner is a bomb whose original() object carries an IChip. Strike
    // reads null as a plain hit on arrival.
    engine::Ref<ISlotContent> bombTemplate;
    if (partner && dynamic_cast<IBomb*>(partner))
        if (engine::GameObject* made = partner->original())
            if (auto* chip = made->GetComponent<IChip>())
                bombTemplate = engine::Ref<ISlotContent>(*chip);

    // Must follow the colour choice, since the base version reads `targetColor`. An override may
    // also write it, as NodeGrayBomb does, and the strikes below are then painted in the new
    // colour.
    std::vector<Slot*> targets = GetTargets(partner);
    const Slot* partnerCell = partner ? partner->slot.Get() : nullptr;
    const Slot* ownCell = slot.Get();
    // The cells of the two mixing bombs are not targets of their own blast. Without a partner
    // `partnerCell` is null and matches no listed cell.
    std::erase_if(targets, [&](const Slot* cell) { return cell == partnerCell || cell == ownCell; });

    // The group is complete before the first strike, so every hit carries the same context. Refs
    // are kept because a strike without an effect hits at once and may change the board before
    // later cells are reached.
    std::vector<engine::Ref<Slot>> group;
    group.reserve(targets.size());
    for (Slot* cell : targets)
        group.emplace_back(*cell);
    const HitContext blast(group, HitReason::Matching);
    for (const engine::Ref<Slot>& cell : group)
        if (Slot* target = cell.Get())
            Strike(*target, bombTemplate, blast);
    // The one coroutine keyword in the body: it makes Blast a coroutine although it never waits.
    co_return;
}

void NodeBomb::Strike(Slot& target, const engine::Ref<ISlotContent>& bombTemplate, const HitContext& hit) {
    const engine::Ref<Slot> cell(target);
    StrikeEffect* strike = nullptr;
    if (const StrikeEffect* reference = rocketEffect.Get()) {
        try {
            strike = Content::Emit<StrikeEffect>(reference);
        } catch (const std::invalid_argument& error) {
            engine::Log::Error(gameObject().GetName() + ": rocketEffect: " + error.what());
        }
    }
    // Reached with a null `rocketEffect` and also when emitting it failed, so the target is still
    // hit.
    if (!strike) {
        target.HitAndScore(&hit);
        return;
    }
    // Position, paint, target and arrival handler are all set before Play, so the flight cannot
    // begin half prepared.
    strike->transform().SetPosition(transform().position());
    if (ItemColorUtils::IsPhysicalColor(targetColor))
        strike->Repaint(targetColor);
    strike->SetTarget(target.transform());
    if (bombTemplate) {
        strike->onReachRoutine = EmitBomb(cell, bombTemplate, targetColor, hit);
    } else {
        // Captures copies, because the context is a local of Blast and is gone by the time the
        // strike arrives. The weak cell is looked up again for the same reason.
        strike->onReach = [cell, hit] {
            if (Slot* reached = cell.Get())
                reached->HitAndScore(&hit);
        };
    }
    strike->Play();
}

std::vector<Slot*> NodeBomb::GetTargets(IChip* partner) {
    // The cast also accepts a NodeGrayBomb, which derives from this class, and gives null for a
    // null partner, leading to the colour search below. Cells that are empty or topped by
    // something indestructible are passed over.
    if (dynamic_cast<NodeBomb*>(partner)) {
        std::vector<Slot*> cells;
        for (const auto& [at, ref] : Slot::allActive)
            if (Slot* cell = ref.Get())
                if (ISlotContent* top = cell->GetCurrentContent(); top && top->destroyable())
                    cells.push_back(cell);
        return cells;
    }
    return CellsOfColor(targetColor);
}

std::vector<Slot*> NodeBomb::CellsOfColor(ItemColor color) {
    std::vector<Slot*> cells;
    for (const auto& [at, ref] : Slot::allActive)
        if (Slot* cell = ref.Get(); cell && cell->color() == color)
            cells.push_back(cell);
    return cells;
}

// Parameters are taken by value because the routine runs after Strike has returned, when
// references to its arguments would dangle.
engine::Routine NodeBomb::EmitBomb(engine::Ref<Slot> slot, engine::Ref<ISlotContent> bombReference, ItemColor color,
                                   HitContext hit) {
    Slot* cell = slot.Get();
    if (!cell)
        co_return;
    ISlotContent* current = cell->GetCurrentContent();
    // Both casts must succeed, and an empty cell fails them. In that case, or if Add returns null,
    // the cell gets the hit directly and nothing is waited for.
    const bool plain = dynamic_cast<IChip*>(current) && dynamic_cast<IDefaultSlotContent*>(current);
    ISlotContent* made = plain ? FieldAssistant::Add(bombReference.Get(), cell, color) : nullptr;
    if (!made) {
        cell->HitAndScore(&hit);
        co_return;
    }
    // Dynamite::Hit shows the rule: content with `birthDate` >= the match date is refused. Born at
    // 12 in pass 12 it would be refused; at 11 it is accepted.
    made->birthDate -= 1; // so the current match pass may hit it
    const engine::Ref<ISlotContent> bomb(*made);
    co_yield engine::WaitForSeconds(kEmittedBombDelay);
    // During the delay another blast may have removed the bomb or begun destroying it, or it may
    // have moved. It is therefore checked again and hit in the slot it occupies now, not in
    // `cell`.
    ISlotContent* live = bomb.Get();
    if (live && live->destroyable() && !live->destroying())
        if (Slot* at = live->slot.Get())
            at->HitAndScore(&hit);
}

void NodeBomb::Explode() {
    if (Slot* cell = slot.Get())
        cell->HitAndScore();
}

engine::Routine NodeBomb::PreDestroying() { co_yield engine::Yield(); }

engine::Routine NodeBomb::Destroying() {
    engine::Routine blast = Mixing(nullptr);
    co_yield engine::Yield(std::move(blast));
    while (animator && animator->IsPlaying())
        co_yield engine::Yield();
}

void NodeBomb::Serialize(pugi::xml_node& /*element*/) const {}

void NodeBomb::Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) {}
