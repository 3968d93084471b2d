/*
 * Takes one layer from each live dynamite, collects those that reached 0 or below, and sets them
 * off in a second pass once the moves are burnt. React turns the result into a Gravity yield.
 */
#include "board/Features/Dynamite/DynamiteReaction.h"

#include "board/BoardSession.h"
#include "board/Features/Dynamite/Dynamite.h"
#include "core/Assistants/GameCore/ILiveContent.h"

#include <vector>

bool DynamiteReaction::CountDown() {
    // A dynamite already going (defused in this move) counts no more.
    const std::vector<Dynamite*> dynamites = ILiveContent::GetAll<Dynamite>(
        [](Dynamite& dynamite) { return dynamite.isActiveContent() && !dynamite.destroying(); });
    // Refs, not pointers: one explosion may destroy another dynamite in this list, whose Get is
    // then null and is skipped.
    std::vector<engine::Ref<Dynamite>> exploding;
    for (Dynamite* dynamite : dynamites) {
        dynamite->SetLayer(dynamite->layer() - 1);
        dynamite->OnChangeLayer(dynamite->layer());
        if (dynamite->layer() <= 0)
            exploding.emplace_back(*dynamite);
    }
    if (exploding.empty())
        return false;
    BoardSession& session = BoardSession::Current();
    // A refused BurnMove must end the loop, or it would spin with the count still above 0.
    while (session.GetMovesCount() > 0)
        if (!session.BurnMove())
            break;
    for (const engine::Ref<Dynamite>& dynamite : exploding)
        if (Dynamite* live = dynamite.Get())
            live->Explosion();
    return true;
}

engine::Routine DynamiteReaction::React() {
    if (CountDown())
        co_yield engine::Yield(ReactionResult::Gravity);
}
