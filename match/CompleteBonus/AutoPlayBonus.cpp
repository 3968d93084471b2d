/*
 * Plays out the remaining moves on a board that has settled. Each pass of Logic waits for gravity,
 * asks the swap rule for its moves and makes the strongest one; when even a shuffle yields none,
 * the remaining moves are turned into points instead.
 */
#include "match/CompleteBonus/AutoPlayBonus.h"

#include "engine/base/Log.h"
#include "engine/runtime/Time.h"

#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "match/Features/MatchThreeSwap/MatchThreeSwapRule.h"
#include "match/SessionInfo.h"

#include <vector>

ENGINE_REGISTER(AutoPlayBonus) {}

bool AutoPlayBonus::IsComplete() {
    const SessionInfo* session = Session();
    return !session || session->OutOfLimit();
}

bool AutoPlayBonus::IsCompatibleWith(const BoardSession& session) const {
    const auto* info = dynamic_cast<const SessionInfo*>(&session);
    return info && dynamic_cast<const MatchThreeSwapRule*>(info->rule.Get()) != nullptr;
}

engine::Routine AutoPlayBonus::Logic() {
    engine::Time::SetTimeScale(kTimeScale);
    // Moves are searched only once chips have stopped falling, unless skip cuts the wait short.
    while (ISlotContent::IsGravityLocked() && !IsSkipPressed)
        co_yield engine::Yield();
    auto* rule = dynamic_cast<MatchThreeSwapRule*>(Rule());
    if (!rule)
        co_return;
    std::vector<MatchThreeSwapRule::Move> moves = rule->FindMoves();
    if (moves.empty() && rule->Shuffle(false))
        moves = rule->FindMoves();
    if (!moves.empty()) {
        const MatchThreeSwapRule::Move* best = &moves.front();
        // The comparison is strict, so the first of equals wins: potentials 3, 5, 5 select the
        // second move.
        for (const MatchThreeSwapRule::Move& move : moves)
            if (move.potencial > best->potencial)
                best = &move;
        Slot* from = Slot::HasSlot(best->from);
        Slot* to = Slot::HasSlot(best->to);
        if (SessionInfo* session = Session())
            session->BurnMove();
        engine::Routine swap = rule->SwapByBonusRoutine(engine::Ref<Slot>(from), engine::Ref<Slot>(to));
        co_yield engine::Yield(std::move(swap));
        co_return;
    }
    while (!IsSkipPressed) {
        // The session is fetched again after every pause because it may have ended meanwhile. A
        // failed BurnMove ends the loop before any points are added.
        SessionInfo* session = Session();
        if (!session || !session->BurnMove())
            break;
        session->AddScorePoint(10);
        co_yield engine::Yield(engine::WaitForSeconds(0.1f));
    }
}
