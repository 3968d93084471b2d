/*
 * Turns remaining moves into rocket strikes. Logic picks the cells, launches one rocket after
 * another, then polls until no rocket reference is valid. The landing callback set by Launch calls
 * Hit, which spends the move, so the move count falls as rockets arrive and not as they leave.
 */
#include "match/CompleteBonus/AirstrikeBonus.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/IEffect.h"
#include "board/Effects/RocketEffect.h"
#include "board/Effects/ScoreEffect.h"
#include "board/Items/HitContext.h"
#include "board/Items/IChip.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/Project.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

#include <algorithm>

using Tavrik::GameCore::Utils;

ENGINE_REGISTER(AirstrikeBonus) {
    type.Field("bombsCount", &AirstrikeBonus::bombsCount).Field("rocketEffect", &AirstrikeBonus::rocketEffect);
}

bool AirstrikeBonus::IsComplete() {
    // A missing session counts as complete, so nothing waits on a level that is gone.
    const SessionInfo* session = Session();
    return !session || session->OutOfLimit();
}

std::vector<engine::Ref<Slot>> AirstrikeBonus::PickTargets(int count) const {
    std::vector<engine::Ref<Slot>> targets;
    for (const auto& [position, ref] : Slot::allActive)
        if (ref)
            targets.push_back(ref);
    // Random cells are dropped until `count` remain; a negative count is treated as 0. Pressing
    // skip stops the trimming, which leaves the list longer, but Logic then breaks before its next
    // launch.
    while (static_cast<int>(targets.size()) > std::max(count, 0) && !IsSkipPressed)
        targets.erase(targets.begin() + engine::Random::Range(0, static_cast<int>(targets.size())));
    // Cell (3,4) with sum 7 goes before (5,1) with sum 6; equal sums keep the order they had in
    // the list.
    std::stable_sort(targets.begin(), targets.end(), [](const engine::Ref<Slot>& a, const engine::Ref<Slot>& b) {
        return a->x() + a->y() > b->x() + b->y();
    });
    return targets;
}

engine::Routine AirstrikeBonus::Logic() {
    const SessionInfo* session = Session();
    if (!session)
        co_return;
    // With 5 moves left and bombsCount 8, five cells are asked for.
    const std::vector<engine::Ref<Slot>> targets = PickTargets(std::min(session->GetMovesCount(), bombsCount));
    rockets.clear();
    for (const engine::Ref<Slot>& target : targets) {
        if (IsSkipPressed)
            break;
        Slot* cell = target.Get();
        if (!cell)
            continue;
        // Without a rocket the cell is hit at once, so the move is still spent and the pass still
        // makes progress.
        if (!Launch(*cell))
            Hit(*cell);
        co_yield engine::Yield(engine::WaitForSeconds(0.1f));
    }
    if (LevelRule* rule = Rule())
        rule->matchDate += 1;
    // Skip does not shorten this wait. With no rockets launched it ends on the first check,
    // without a pause.
    for (;;) {
        const bool flying = std::any_of(rockets.begin(), rockets.end(),
                                        [](const engine::Ref<RocketEffect>& rocket) { return rocket.IsValid(); });
        if (!flying)
            break;
        co_yield engine::Yield(engine::WaitForSeconds(0.3f));
    }
}

bool AirstrikeBonus::Launch(Slot& slot) {
    const RocketEffect* prototype = rocketEffect.Get();
    if (!prototype)
        return false;
    RocketEffect* rocket = Content::Emit<RocketEffect>(prototype);
    if (!rocket)
        return false;
    const float spacing = Project::main ? Project::main->slot_offset : Project::kDefaultSlotOffset;
    IEffect::PutUnderBoard(rocket->transform());
    rocket->transform().SetPosition(slot.transform().position() + engine::Vector3{4.0f, 12.0f, 0.0f} * spacing);
    rocket->SetTarget(slot.transform());
    // The callback holds references, not pointers: if the bonus or the cell is gone when the
    // rocket lands, no hit happens.
    const engine::Ref<AirstrikeBonus> self(this);
    const engine::Ref<Slot> cell(&slot);
    // The effect's own onReach is kept and runs before the hit.
    std::function<void()> before = std::move(rocket->onReach);
    rocket->onReach = [before, self, cell] {
        if (before)
            before();
        if (AirstrikeBonus* bonus = self.Get())
            if (Slot* target = cell.Get())
                bonus->Hit(*target);
    };
    rockets.emplace_back(rocket);
    rocket->Play();
    return true;
}

void AirstrikeBonus::Hit(Slot& slot) {
    if (SessionInfo* session = Session())
        session->BurnMove();
    const engine::Vector3 center = slot.transform().position();
    IChip::Explode(center, 3.0f, 100.0f);
    int score = slot.Hit(nullptr);
    std::vector<engine::Ref<Slot>> around;
    // Neighbours off the board or inactive are left out, so a corner cell has at most three.
    for (const Tavrik::GameCore::Side side : Utils::allSides)
        if (Slot* near = Slot::HasSlot(slot.position + Utils::ToInt2(side)); near && near->isActiveSlot)
            around.emplace_back(near);
    const HitContext context(around, HitReason::BombExplosion);
    // Each neighbour is resolved again just before its hit, since an earlier hit may have removed
    // it.
    for (const engine::Ref<Slot>& near : around)
        if (Slot* cell = near.Get())
            score += cell->Hit(&context);
    ScoreEffect::ShowScore(center, score, slot.color(), 2.0f);
}
