/*
 * Trades remaining moves for bombs placed on ordinary chips, then sets off the bombs on the board.
 * Logic fills `candidates`, Send spends a move per cell and starts a flight, and Arrive places the
 * bomb and takes the cell off that list. Logic waits for the list to empty before
 * CollapseAllPowerups starts. IsSkipPressed is read at every stage and cuts the loops short; the
 * collapse also sets it itself when a bomb gets stuck.
 */
#include "match/CompleteBonus/BombsBonus.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/CollectionEffect.h"
#include "board/Effects/IEffect.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IBomb.h"
#include "board/Items/IChip.h"
#include "board/Items/IDefaultSlotContent.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ObjectTag.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

#include <algorithm>
#include <utility>

ENGINE_REGISTER(BombsBonus) {
    type.Field("bombsCount", &BombsBonus::bombsCount)
        .Field("bombTypes", &BombsBonus::bombTypes)
        .Field("nodeEffect", &BombsBonus::nodeEffect);
}

std::vector<IBomb*> BombsBonus::FindPowerups() {
    std::vector<IBomb*> bombs;
    // Inactive content is ignored, so such bombs neither hold up completion nor get exploded.
    for (ISlotContent* content : ILiveContent::GetAll<ISlotContent>())
        if (auto* bomb = dynamic_cast<IBomb*>(content); bomb && content->isActiveContent())
            bombs.push_back(bomb);
    return bombs;
}

bool BombsBonus::IsComplete() {
    // With no bomb types there is nothing to place, so the bonus is over even if moves remain.
    // Otherwise bombs still on the board keep it going after the last move is spent.
    if (bombTypes.empty())
        return true;
    const SessionInfo* session = Session();
    return (!session || session->OutOfLimit()) && FindPowerups().empty();
}

std::vector<engine::Ref<Slot>> BombsBonus::PickTargets(int count) const {
    std::vector<engine::Ref<Slot>> targets;
    for (const auto& [position, ref] : Slot::allActive) {
        Slot* cell = ref.Get();
        // Only cells without a block whose chip is default content qualify, so existing bombs and
        // special chips are not replaced.
        if (cell && !cell->block() && dynamic_cast<IDefaultSlotContent*>(cell->chip()))
            targets.push_back(ref);
    }
    // Never the last candidate is drawn; with one left it goes without a draw.
    while (static_cast<int>(targets.size()) > std::max(count, 0) && !IsSkipPressed) {
        const int last = static_cast<int>(targets.size()) - 1;
        const int index = last > 0 ? engine::Random::Range(0, last) : 0;
        targets.erase(targets.begin() + index);
    }
    // Fisher-Yates on the engine's stream: every order is equally likely.
    for (std::size_t i = targets.size(); i > 1; --i) {
        // The upper bound is exclusive: at i = 3 the draw is 0, 1 or 2, and the entry at index 2
        // may stay where it is.
        const auto j = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(i)));
        std::swap(targets[i - 1], targets[j]);
    }
    return targets;
}

engine::Routine BombsBonus::Logic() {
    const SessionInfo* session = Session();
    if (!session)
        co_return;
    // `candidates` holds the cells still waiting for a bomb, at most one per remaining move unless
    // skip stops the trimming.
    candidates = PickTargets(std::min(session->GetMovesCount(), bombsCount));
    // The walk goes over a snapshot: arrivals take their cells off the live list meanwhile.
    const std::vector<engine::Ref<Slot>> snapshot = candidates;
    for (const engine::Ref<Slot>& target : snapshot) {
        if (IsSkipPressed)
            break;
        if (Slot* cell = target.Get())
            Send(*cell, ObjectTag::GetFirst(kEmitterTag));
        else
            std::erase(candidates, target);
        co_yield engine::Yield(engine::WaitForSeconds(0.05f));
    }
    while (!IsSkipPressed) {
        // A cell that disappears while its bomb is in flight is dropped here, so the wait cannot
        // hang on it.
        std::erase_if(candidates, [](const engine::Ref<Slot>& cell) { return !cell.IsValid(); });
        if (candidates.empty())
            break;
        co_yield engine::Yield();
    }
    if (LevelRule* rule = Rule())
        rule->matchDate += 1;
    co_yield engine::Yield(engine::WaitForSeconds(0.1f));
    // This is reached after a skip too; the collapse then leaves its loop at once and only its
    // closing pause remains.
    engine::Routine collapse = CollapseAllPowerups();
    co_yield engine::Yield(std::move(collapse));
}

void BombsBonus::Send(Slot& cell, engine::GameObject* emitter) {
    // One bomb per move: once the skip has spent the rest, the cell gets none.
    SessionInfo* session = Session();
    // The move is spent before the flight starts, unlike a strike that pays on landing. A cell
    // refused here must leave `candidates`, or Logic would keep waiting for it.
    if (!session || !session->BurnMove() || bombTypes.empty()) {
        std::erase(candidates, engine::Ref<Slot>(&cell));
        return;
    }
    // A name listed twice in bombTypes is drawn twice as often.
    const std::string bombName =
        bombTypes[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(bombTypes.size())))];
    const engine::Ref<Slot> target(&cell);
    const CollectionEffect* prototype = nodeEffect.Get();
    const ISlotContent* bomb = Content::GetTemplate<ISlotContent>(bombName);
    // A flight needs the effect template, an emitter and the bomb's template. If any is missing,
    // the bomb is placed immediately through the same Arrive.
    CollectionEffect* flight = prototype && emitter && bomb ? Content::Emit<CollectionEffect>(prototype) : nullptr;
    if (!flight) {
        Arrive(target, bombName);
        return;
    }
    IEffect::PutUnderBoard(flight->transform());
    flight->transform().ResetLocal();
    flight->transform().SetPosition(emitter->transform().position());
    flight->SetItem(*bomb, cell.color());
    flight->SetTarget(cell.transform());
    const engine::Ref<BombsBonus> self(this);
    std::function<void()> before = std::move(flight->onReach);
    // The callback may outlive both the bonus and the cell, so it holds references and its own
    // copy of the name.
    flight->onReach = [before, self, target, bombName] {
        if (before)
            before();
        if (BombsBonus* bonus = self.Get())
            bonus->Arrive(target, bombName);
    };
    flight->Play();
}

void BombsBonus::Arrive(const engine::Ref<Slot>& cell, const std::string& templateName) {
    // The cell is taken off the list before any check, so a dead cell or a missing template still
    // lets Logic go on.
    std::erase(candidates, cell);
    Slot* target = cell.Get();
    if (!target)
        return;
    const ISlotContent* bomb = Content::GetTemplate<ISlotContent>(templateName);
    if (!bomb || !dynamic_cast<const IBomb*>(bomb)) {
        // insert reports true only for a new name, so each missing template is logged once per
        // bonus object.
        if (missingReported.insert(templateName).second)
            engine::Log::Warning("BombsBonus: no bomb template \"" + templateName + "\"; the cell gets no bomb");
        return;
    }
    FieldAssistant::Add(bomb, target, ItemColor::Unknown);
}

engine::Routine BombsBonus::CollapseAllPowerups() {
    for (;;) {
        const std::vector<IBomb*> bombs = FindPowerups();
        if (bombs.empty() || IsSkipPressed)
            break;
        const float now = engine::Time::realtimeSinceStartup();
        // Entries whose bomb is gone are dropped first, so the age checks below see only bombs
        // that still exist.
        std::erase_if(BombsSentForDestruction, [](const auto& entry) { return !entry.first.IsValid(); });
        std::vector<IBomb*> idle;
        for (IBomb* bomb : bombs) {
            auto* content = dynamic_cast<ISlotContent*>(bomb);
            const bool known = std::any_of(BombsSentForDestruction.begin(), BombsSentForDestruction.end(),
                                           [content](const auto& entry) { return entry.first.Get() == content; });
            // The time stored is when the bomb was first seen here, not when it was told to
            // explode, so time spent idle counts towards both limits below.
            if (!known)
                BombsSentForDestruction.emplace_back(engine::Ref<ILiveContent>(content), now);
            if (!content->destroying())
                idle.push_back(bomb);
        }
        if (!idle.empty()) {
            // One random idle bomb goes off per round. The list is rebuilt every 0.2 s, so bombs
            // destroyed by a chain reaction are not triggered again.
            idle[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(idle.size())))]->Explode();
        } else {
            // When every bomb found is already being destroyed, the first one past the limit is
            // exploded again, one per round.
            for (const auto& [bomb, since] : BombsSentForDestruction)
                if (now - since > kExplodeAgainAfter) {
                    if (auto* lingering = dynamic_cast<IBomb*>(bomb.Get()))
                        lingering->Explode();
                    break;
                }
        }
        for (const auto& [bomb, since] : BombsSentForDestruction) {
            const auto* content = dynamic_cast<const ISlotContent*>(bomb.Get());
            // A bomb still being destroyed after kGiveUpAfter would keep this loop running
            // forever. Setting the skip flag makes the next round leave.
            if (now - since > kGiveUpAfter && content && content->destroying()) {
                IsSkipPressed = true;
                break;
            }
        }
        co_yield engine::Yield(engine::WaitForSeconds(0.2f));
    }
    co_yield engine::Yield(engine::WaitForSeconds(0.2f));
}
