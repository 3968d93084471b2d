/*
 * Flies a rocket to the cell worth most to the open goals and strikes it. Destroying and Mixing
 * both take the cells from FindTargets, shuffle them and let PickBest choose by value. The chosen
 * cells go into the static stack, shared by all rockets, so that a cell already aimed at is not
 * chosen again. RemoveFromStack drops a claim after the strike, and RocketChipStackCleaner empties
 * what is left. Destroying moves this chip itself frame by frame, while Mixing hands its strikes
 * to separate effects, which may deliver a bomb through EmitBomb.
 */
#include "board/Features/Rocket/RocketChip.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/SortingLayers.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/Effects/IEffect.h"
#include "board/Effects/NodeEffect.h"
#include "board/Features/Ingredient/IngredientChip.h"
#include "board/Features/Shell/Shell.h"
#include "board/Items/Chips/ChipColors.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IBomb.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "board/Items/Presentation/SetSortingLayer.h"
#include "board/Items/Slot.h"
#include "board/SlotContent.h"
#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/GameCore/Content.h"

#include <algorithm>
#include <cmath>
#include <utility>

ENGINE_REGISTER(RocketChip) {
    type.Field("_color", &RocketChip::_color)
        .Field("mixingPriority", &RocketChip::mixingPriority)
        .Field("reachedTheTargetEffect", &RocketChip::reachedTheTargetEffect)
        .Field("mixingNodeEffect", &RocketChip::mixingNodeEffect);
}

std::vector<engine::Ref<Slot>> RocketChip::stack;

namespace {

constexpr float kPullRadius = 2.0f;
constexpr float kPullForce = -30.0f;
constexpr float kPushForce = 20.0f;
constexpr float kChildTurn = 37.5f;

// A uniform shuffle from the engine's generator: every order is equally likely, so among
// candidates of equal value any one may come first.
void Shuffle(std::vector<RocketChip::Target>& candidates) {
    // Position i - 1 is filled from the first i entries, itself included: with 3 candidates j is
    // drawn from 0 to 2, then from 0 to 1.
    for (std::size_t i = candidates.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(i)));
        std::swap(candidates[i - 1], candidates[j]);
    }
}

// The first candidate of greatest value; -1 for none.
int FirstBest(const std::vector<RocketChip::Target>& candidates) {
    int best = -1;
    // The strict comparison keeps the earliest of equal values: 2, 5, 5 gives index 1. Callers
    // shuffle first, or board order would settle ties.
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (best < 0 || candidates[i].value > candidates[static_cast<std::size_t>(best)].value)
            best = static_cast<int>(i);
    return best;
}

} // namespace

bool RocketChip::InStack(const Slot& cell) {
    for (const engine::Ref<Slot>& entry : stack)
        if (entry.Get() == &cell)
            return true;
    return false;
}

// Drops the claims on the cell and, in the same walk, those whose cell no longer exists. With
// null, as when the target of Destroying has gone, only the latter go.
void RocketChip::RemoveFromStack(const Slot* cell) {
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [cell](const engine::Ref<Slot>& entry) {
                                   const Slot* held = entry.Get();
                                   return !held || held == cell;
                               }),
                stack.end());
}

bool RocketChip::IsRealColor(ItemColor value) {
    const auto& named = ItemColorUtils::physiscalColors;
    return std::find(named.begin(), named.end(), value) != named.end();
}

// Lists the cells a rocket may fly to with their worth, in the order of allActive. With any false,
// content that is no chip or is a bomb is left out as well. Shells skip the content tests
// altogether.
std::vector<RocketChip::Target> RocketChip::FindTargets(bool any) const {
    BoardSession& session = BoardSession::Current();
    std::vector<BoardSession::Goal> open = session.Goals();
    // A goal without an IsComplete function cannot be asked, so it is dropped along with the
    // finished ones.
    open.erase(std::remove_if(open.begin(), open.end(),
                              [](const BoardSession::Goal& goal) { return !goal.IsComplete || goal.IsComplete(); }),
               open.end());
    const int date = session.matchDate();
    const Slot* own = slot.Get();
    const engine::TypeInfo& shellType = Shell::StaticType();
    const engine::TypeInfo& rocketType = RocketChip::StaticType();
    const engine::TypeInfo& ingredientType = IngredientChip::StaticType();

    std::vector<Target> result;
    result.reserve(Slot::allActive.size());
    for (const auto& [at, cellRef] : Slot::allActive) {
        Slot* cell = cellRef.Get();
        if (!cell || cell == own || InStack(*cell))
            continue;
        ISlotContent* content = cell->GetCurrentContent();
        // Registered types are compared, not casts made: this runs for every cell.
        if (!content || !content->GetType().IsA(shellType)) {
            if (!content || content->GetType().IsA(rocketType))
                continue;
            if (!any && (!dynamic_cast<IChip*>(content) || dynamic_cast<IBomb*>(content)))
                continue;
            // Content already being destroyed would waste the flight, and content whose birthDate
            // is the current match date is spared.
            const IDestroyable* destroyable = content->destroyable();
            if (!destroyable || content->destroying() || content->birthDate == date)
                continue;
            // Ingredients leave through exits, never by a rocket.
            if (content->GetType().IsA(ingredientType))
                continue;
        }
        // The values of the open goals add up: 3 from one and 1 from another make 4. With no open
        // goal each cell is worth 0 and the shuffle alone decides.
        int value = 0;
        for (const BoardSession::Goal& goal : open)
            if (goal.GetAssess)
                value += goal.GetAssess(*cell);
        result.push_back(Target{cell, value});
    }
    return result;
}

int RocketChip::PickBest(const std::vector<Target>& candidates) { return FirstBest(candidates); }

engine::Routine RocketChip::PreDestroying() { co_return; }

void RocketChip::Explode() {
    if (Slot* cell = slot.Get())
        cell->HitAndScore();
}

void RocketChip::RaiseAboveBoard() {
    const int chips = engine::SortingLayers::IdOf(kChipsLayer);
    const int flight = engine::SortingLayers::IdOf(kFlightLayer);
    for (SetSortingLayer* sorting : gameObject().GetComponentsInChildren<SetSortingLayer>(true)) {
        if (sorting->sorting.layerID != chips)
            continue;
        sorting->sorting.layerID = flight;
        sorting->Refresh();
    }
}

// Finishes once both the clip and the arrival effect have stopped or gone, so a caller that yields
// on it waits for both. A missing animator, template or effect just skips its stage.
engine::Routine RocketChip::Landing() {
    // The clip runs on while this routine waits at the end of each frame.
    if (ContentSound* player = sound.Get())
        player->Play("Destroying");
    if (ContentAnimator* clips = animator.Get()) {
        const engine::Ref<ContentAnimator> held(clips);
        clips->Play("Destroying");
        while (held.IsValid() && held->IsPlaying("Destroying"))
            co_yield engine::WaitForEndOfFrame();
    }
    const IEffect* arrival = reachedTheTargetEffect.Get();
    if (!arrival)
        co_return;
    IEffect* effect = Content::Emit<IEffect>(arrival);
    if (!effect)
        co_return;
    effect->transform().SetPosition(transform().position());
    if (IsRealColor(_color))
        effect->Repaint(_color);
    effect->Play();
    const engine::Ref<IEffect> shown(effect);
    while (shown.IsValid()) {
        const ContentAnimator* clips = shown->animator.Get();
        if (!clips || !clips->IsPlaying())
            break;
        co_yield engine::Yield();
    }
}

engine::Routine RocketChip::Destroying() {
    IChip::Explode(transform().position(), kPullRadius, kPullForce);
    std::vector<Target> candidates = FindTargets(true);
    Shuffle(candidates);
    const int best = PickBest(candidates);
    if (best < 0) {
        // Nowhere to fly: it goes off in place.
        IChip::Explode(transform().position(), kPullRadius, kPushForce);
        engine::Routine landing = Landing();
        co_yield engine::Yield(std::move(landing));
        co_return;
    }
    const engine::Ref<Slot> target(candidates[static_cast<std::size_t>(best)].slot);
    // Claimed before the routine first yields, so a rocket that starts later in the same frame
    // already finds the cell taken.
    stack.push_back(target);

    AudioAssistant::Shot(kLaunchSound);
    RaiseAboveBoard();

    const engine::Vector3 start = transform().position();
    const engine::Vector3 baseScale = transform().localScale();
    engine::Vector3 aimAt = target->transform().position();
    const float distance = glm::length(aimAt - start);
    // Speed is the share of the path covered per second. At distance 4 the draw gives 1.25 to 2;
    // at distance 20 it gives 0.25 to 0.4 and is raised to 0.5. A flight thus lasts about half a
    // second to two seconds.
    const float speed = std::clamp(engine::Random::Range(5.0f, 8.0f) / distance, 0.5f, 2.0f);
    if (transform().childCount() > 0)
        transform().GetChild(0).SetLocalEulerAngles({0.0f, 0.0f, kChildTurn});
    float t = 0.0f;
    for (;;) {
        // The target may move under way, so its position is followed; once the cell is gone, the
        // last known position is kept.
        if (const Slot* cell = target.Get())
            aimAt = cell->transform().position();
        // The aim starts one full distance above the target and sinks onto it as t grows. This
        // lifts the path by distance * t * (1 - t), at most a quarter of the distance: 2 units
        // halfway through a flight of 8.
        const engine::Vector3 aim = aimAt + engine::Vector3{0.0f, 1.0f, 0.0f} * distance * (1.0f - t);
        transform().SetPosition(start + (aim - start) * t);
        // Swells the rocket to three times its size at t = 0.5 and back towards its own size at
        // the end.
        const float grow = 1.0f + 2.0f * std::sin(3.14f * t);
        transform().SetLocalScale({baseScale.x * grow, baseScale.y * grow, baseScale.z * grow});
        const engine::Vector3 toTarget = aimAt - transform().position();
        // This close to the target the direction means nothing, so the last angle is kept.
        if (glm::length(toTarget) >= 1e-5f) {
            // Subtracting 90 makes angle 0 point up: a target straight above gives 90 - 90 = 0,
            // one to the right gives -90.
            const float angle = glm::degrees(std::atan2(toTarget.y, toTarget.x)) - 90.0f;
            transform().SetLocalEulerAngles({0.0f, 0.0f, angle});
        }
        t = std::min(t + engine::Time::deltaTime() * speed, 1.0f);
        if (t >= 1.0f)
            break;
        co_yield engine::Yield();
    }
    // The loop leaves when t reaches 1 without placing the rocket there, so the last step is made
    // here.
    transform().SetPosition(aimAt);

    const HitContext strike(HitReason::Matching);
    if (Slot* cell = target.Get())
        cell->HitAndScore(&strike);
    IChip::Explode(transform().position(), kPullRadius, kPushForce);
    RemoveFromStack(target.Get());
    engine::Routine landing = Landing();
    co_yield engine::Yield(std::move(landing));
}

// With a rocket as partner up to kMixFlights flights start; with another chip, one flight that
// brings a bomb of the partner's kind; with null, one plain strike. The routine does not wait for
// the flights, which go on after it returns.
engine::Routine RocketChip::Mixing(IChip* secondChip) {
    // Everything the flights need is read now: both chips are hidden in this frame.
    const engine::Ref<Slot> ownCell = slot;
    const Slot* partnerCell = secondChip ? secondChip->slot.Get() : nullptr;
    const bool withRocket = dynamic_cast<RocketChip*>(secondChip) != nullptr;
    engine::Ref<IChip> bombKind;
    if (secondChip && !withRocket)
        if (const engine::GameObject* made = secondChip->original())
            bombKind = engine::Ref<IChip>(made->GetComponent<IChip>());

    std::vector<Target> candidates = FindTargets(true);
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [partnerCell, &ownCell](const Target& c) {
                                        return c.slot == partnerCell || c.slot == ownCell.Get();
                                    }),
                     candidates.end());
    Shuffle(candidates);
    std::vector<engine::Ref<Slot>> targets;
    const int wanted = withRocket ? kMixFlights : 1;
    // Each pick leaves the list, so the targets are distinct; when the list runs out there are
    // fewer flights, or none.
    while (static_cast<int>(targets.size()) < wanted) {
        const int best = PickBest(candidates);
        if (best < 0)
            break;
        targets.emplace_back(candidates[static_cast<std::size_t>(best)].slot);
        candidates.erase(candidates.begin() + best);
    }
    for (const engine::Ref<Slot>& target : targets)
        stack.push_back(target);
    const engine::Vector3 from = transform().position();
    IChip::Explode(from, kPullRadius, kPullForce);

    const NodeEffect* flightTemplate = mixingNodeEffect.Get();
    const ItemColor paint = _color;
    for (const engine::Ref<Slot>& target : targets) {
        Slot* cell = target.Get();
        if (!cell)
            continue;
        std::vector<engine::Ref<Slot>> pair{target};
        if (ownCell.IsValid())
            pair.push_back(ownCell);
        const HitContext strike(std::move(pair), HitReason::Matching);
        NodeEffect* flight = flightTemplate ? Content::Emit<NodeEffect>(flightTemplate) : nullptr;
        if (!flight) {
            // No flight to carry it: the strike lands at once.
            if (bombKind.IsValid()) {
                // The rocket is hidden this frame: the board's assistant carries the bomb on.
                if (FieldAssistant* host = FieldAssistant::main.Get())
                    host->StartCoroutine(EmitBomb(target, bombKind, paint, strike));
                else
                    StartCoroutine(EmitBomb(target, bombKind, paint, strike));
            } else {
                cell->HitAndScore(&strike);
                IChip::Explode(cell->transform().position(), kPullRadius, kPushForce);
                RemoveFromStack(cell);
            }
            continue;
        }
        flight->transform().SetPosition(from);
        if (IsRealColor(paint))
            flight->Repaint(paint);
        flight->SetTarget(cell->transform());
        if (bombKind.IsValid()) {
            flight->onReachRoutine = EmitBomb(target, bombKind, paint, strike);
        } else {
            // The captures are copies and the chip is not among them, because the flight can
            // arrive after this routine has ended. If the cell has gone, its claim stays until the
            // next RemoveFromStack or the cleaner.
            flight->onReach = [target, strike] {
                Slot* reached = target.Get();
                if (!reached)
                    return;
                reached->HitAndScore(&strike);
                IChip::Explode(reached->transform().position(), kPullRadius, kPushForce);
                RemoveFromStack(reached);
            };
        }
        flight->Play();
    }
    co_return;
}

// Plants a bomb in the cell and strikes it a frame later; a cell without content, or a missing
// bomb kind, gets the plain strike at once. The parameters are taken by value because the
// coroutine runs on after its caller's locals are gone.
engine::Routine RocketChip::EmitBomb(engine::Ref<Slot> into, engine::Ref<IChip> bombReference, ItemColor color,
                                     HitContext strike) {
    Slot* cell = into.Get();
    if (!cell)
        co_return;
    if (cell->GetCurrentContent() && bombReference.IsValid()) {
        ISlotContent* made = FieldAssistant::Add(bombReference.Get(), cell, color);
        const engine::Ref<ISlotContent> bomb(made);
        // FindTargets passes over content whose birthDate equals the match date; one less keeps a
        // bomb stamped with that date from counting as newborn.
        if (made)
            made->birthDate -= 1;
        co_yield engine::Yield();
        // Bomb and cell may both have vanished during the frame. Without a live bomb there is no
        // strike, but the push and the release of the claim still follow if the cell exists.
        ISlotContent* live = bomb.Get();
        cell = into.Get();
        if (live && cell && live->destroyable() && !live->destroying()) {
            cell->HitAndScore(&strike);
            if (ISlotContent* still = bomb.Get())
                still->Hit(&strike);
        }
    } else {
        cell->HitAndScore(&strike);
    }
    if (Slot* reached = into.Get()) {
        IChip::Explode(reached->transform().position(), kPullRadius, kPushForce);
        RemoveFromStack(reached);
    }
}

void RocketChip::OnSetupByContentInfo(Slot& cell, SlotContent& info) {
    ISlotContent::Repaint(*this, info.Item("color").ItemColor);
    // A number that names no chip colour would index no sprite: draw one instead.
    if (!IsRealColor(_color))
        OnSetup(cell);
}

// Keeps a real colour that is already set and draws one from the mask otherwise.
void RocketChip::OnSetup(Slot& /*slot*/) {
    if (IsRealColor(_color)) {
        ISlotContent::Repaint(*this, _color);
        return;
    }
    ChipColors::PaintUnknownFromMask(*this, ItemColor::Unknown);
}

void RocketChip::Serialize(pugi::xml_node& element) const { ChipColors::Write(element, _color); }

void RocketChip::Deserialize(const pugi::xml_node& element, SlotContent& entry) { ChipColors::Read(element, entry); }

// Drops all claims at once, including those whose flight found its cell gone; left in place, they
// would keep living cells out of FindTargets.
engine::Routine RocketChip::RocketChipStackCleaner::React() {
    RocketChip::stack.clear();
    co_return;
}
