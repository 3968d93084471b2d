/*
 * Grants extra moves one at a time, each normally tied to the landing of a flying icon. Work
 * launches the icons at a fixed spacing, hands each landing to BoosterFlights and finishes once
 * all have landed. A move whose icon cannot be made is added directly in its turn, so the total
 * stays the same.
 */
#include "match/Features/Boosters/ExtraMoves/ExtraMovesBooster.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/CollectionEffect.h"
#include "board/Effects/IEffect.h"
#include "board/Effects/StrikeEffect.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ObjectTag.h"
#include "match/Features/Boosters/BoosterFlights.h"
#include "match/SessionInfo.h"

ENGINE_REGISTER(ExtraMovesBooster) {
    type.Field("movesCount", &ExtraMovesBooster::movesCount)
        .Field("effect", &ExtraMovesBooster::effect)
        .Field("effectIcon", &ExtraMovesBooster::effectIcon);
}

namespace {

void AddMove() {
    // The session is looked up when the move is added, not when the icon starts; with no current
    // session nothing is added.
    if (SessionInfo* session = SessionInfo::current.get())
        session->AddMove();
}

} // namespace

engine::Routine ExtraMovesBooster::Logic() { return Work(engine::Ref<ExtraMovesBooster>(this)); }

engine::Routine ExtraMovesBooster::Work(engine::Ref<ExtraMovesBooster> self) {
    const ExtraMovesBooster* booster = self.Get();
    if (!booster)
        co_return;
    // Read once, before the first wait, so the number is fixed. If the booster goes away later,
    // the remaining moves are still added, without icons.
    int remaining = booster->movesCount;
    const engine::Ref<engine::GameObject> emitter(ObjectTag::GetFirst(kEmitterTag));
    const engine::Ref<engine::GameObject> goal(ObjectTag::GetFirst(kGoalTag));
    BoosterFlights flights;
    co_yield engine::Yield(engine::WaitForSeconds(0.1f));

    while (remaining > 0) {
        remaining -= 1;
        booster = self.Get();
        const StrikeEffect* source = booster ? booster->effect.Get() : nullptr;
        StrikeEffect* flight = nullptr;
        if (source && emitter && goal)
            flight = BoosterFlights::Launch(*source, emitter->transform().position());
        if (flight) {
            if (auto* icon = dynamic_cast<CollectionEffect*>(flight); icon && !booster->effectIcon.empty())
                icon->SetIcon(booster->effectIcon);
            flight->SetTarget(goal->transform());
            // Registered before Play, so an arrival during that call is counted as well.
            flights.Add(*flight, [] { AddMove(); });
            flight->Play();
        } else {
            AddMove();
        }
        // The pause follows directly added moves and the last one too: 5 moves keep this loop
        // running for about 1 s.
        co_yield engine::Yield(engine::WaitForSeconds(kSpacing));
    }
    // Polling is needed, not just waiting, because Done is what lands the icons that vanished on
    // the way.
    while (!flights.Done())
        co_yield engine::Yield();
}
