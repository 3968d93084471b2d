/*
 * Drops a booster's bombs one after another onto the cells worth most to the open goals. For each
 * bomb `Work` values the candidates with `FindTargets`, picks one with `ChooseTarget`, records it
 * in `stack` and launches a flight whose landing calls `Drop`. Choosing and landing overlap in
 * time, so `stack` must hold the cells already promised while more bombs are sent. A bomb that
 * cannot fly is paid out as a move.
 */
#include "match/Features/Boosters/BombBoopsters/BombBoopsters.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/CollectionEffect.h"
#include "board/Effects/StrikeEffect.h"
#include "board/Items/Chips/SimpleChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ObjectTag.h"
#include "match/Features/Boosters/BoosterFlights.h"
#include "match/LevelGoals/ILevelGoal.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

#include <algorithm>
#include <set>
#include <utility>

ENGINE_REGISTER(BombBoopsters) {}

namespace {

void AddMove() {
    if (SessionInfo* session = SessionInfo::current.get())
        session->AddMove();
}

// A colour of the level for a coloured bomb; `Universal` when the session has none.
ItemColor LevelColor() {
    const SessionInfo* session = SessionInfo::current.get();
    if (!session)
        return ItemColor::Universal;
    const auto mask = session->colorMask();
    if (mask.size() == 0)
        return ItemColor::Universal;
    auto pick = mask.begin();
    // The upper bound is exclusive: with three entries the iterator advances 0, 1 or 2 steps and
    // never reaches the end. The empty mask has to be ruled out before this.
    std::advance(pick, engine::Random::Range(0, static_cast<int>(mask.size())));
    return pick->second;
}

} // namespace

std::vector<BombBoopsters::Target> BombBoopsters::FindTargets(bool /*any*/) const {
    std::vector<Target> targets;
    SessionInfo* session = SessionInfo::current.get();
    if (!session)
        return targets;
    const LevelRule* rule = session->rule.Get();
    // Without a rule the date is 0, so chips whose `birthDate` is 0 are then passed over.
    const int matchDate = rule ? rule->matchDate : 0;
    ILevelGoal* open[16];
    std::size_t openCount = 0;
    std::vector<ILevelGoal*> more; // beyond the sixteen that fit above; rare
    // Open goals are gathered once up front, so completed ones add nothing to a value and are not
    // asked again for each cell.
    for (const engine::Ref<ILevelGoal>& ref : session->goals)
        if (ILevelGoal* goal = ref.Get(); goal && !goal->PeekComplete()) {
            if (openCount < std::size(open))
                open[openCount++] = goal;
            else
                more.push_back(goal);
        }
    const engine::TypeInfo* plain = &SimpleChip::StaticType();
    targets.reserve(Slot::allActive.size());
    for (const auto& [position, ref] : Slot::allActive) {
        Slot* cell = ref.Get();
        // The types are compared by identity, so a chip of a class derived from `SimpleChip` does
        // not qualify.
        if (!cell || cell->GetCurrentType() != plain)
            continue;
        const ISlotContent* top = cell->GetCurrentContent();
        if (!top || top->birthDate == matchDate)
            continue;
        // A promised cell keeps its plain chip until the bomb lands, so without this test a second
        // bomb could choose it during the flight.
        if (std::find(stack.begin(), stack.end(), ref) != stack.end())
            continue;
        // Assessments add up: two open goals that give 2 and 3 make the cell worth 5. With no open
        // goal each candidate is worth 0 and the choice is purely random.
        int value = 0;
        for (std::size_t i = 0; i < openCount; ++i)
            value += open[i]->GetAssess(*cell);
        for (ILevelGoal* goal : more)
            value += goal->GetAssess(*cell);
        targets.push_back({cell, value});
    }
    return targets;
}

Slot* BombBoopsters::ChooseTarget(std::vector<Target> targets) {
    // Fisher-Yates on the engine's stream, then the first greatest value.
    for (std::size_t i = targets.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(i)));
        std::swap(targets[i - 1], targets[j]);
    }
    const auto best = std::max_element(targets.begin(), targets.end(),
                                       [](const Target& a, const Target& b) { return a.value < b.value; });
    // An empty list skips the shuffle and makes the search return the end, which becomes null.
    return best == targets.end() ? nullptr : best->cell;
}

const ISlotContent* BombBoopsters::FindBomb(const std::string& shortName) {
    return Content::GetTemplate<ISlotContent>([&shortName](ISlotContent& content) {
        // The chip test keeps out other slot content that happens to share the short name.
        return content.shortName == shortName && dynamic_cast<IChip*>(&content) != nullptr;
    });
}

void BombBoopsters::Drop(Slot& cell, const std::string& shortName) {
    // Detached first, so the cell is free for the bomb while the chip goes.
    if (IChip* chip = cell.chip()) {
        cell.DetachContent(chip);
        chip->Kill();
    }
    const ISlotContent* bomb = FindBomb(shortName);
    if (!bomb) {
        static std::set<std::string> reported;
        if (reported.insert(shortName).second)
            engine::Log::Warning("BombBoopsters: no chip template with the short name \"" + shortName +
                                 "\"; the cell is left empty");
        return;
    }
    // Creation may yield null; only a bomb that reports itself coloured is repainted, the others
    // stay `Universal`.
    ISlotContent* made = FieldAssistant::CreateNewContent(bomb, &cell, {0.0f, 0.0f, 0.0f}, ItemColor::Universal);
    if (made && made->colored())
        ISlotContent::Repaint(*made, LevelColor());
}

engine::Routine BombBoopsters::Logic() { return Work(engine::Ref<BombBoopsters>(this)); }

// Static and given a reference, so the routine never relies on `this` after a wait; the booster is
// looked up again each time it resumes.
engine::Routine BombBoopsters::Work(engine::Ref<BombBoopsters> self) {
    BombBoopsters* booster = self.Get();
    if (!booster)
        co_return;
    int remaining = booster->GetCount();
    booster->stack.clear();
    const engine::Ref<engine::GameObject> emitter(ObjectTag::GetFirst(kEmitterTag));
    BoosterFlights flights;
    co_yield engine::Yield(engine::WaitForSeconds(0.1f));

    while (remaining > 0) {
        // Lowered before use, so it doubles as the bomb's index, counting down: a count of 3 asks
        // `GetShortName` for 2, 1 and 0.
        remaining -= 1;
        booster = self.Get();
        if (!booster)
            co_return;
        Slot* target = ChooseTarget(booster->FindTargets(false));
        // Recorded before the launch is tried, so a cell whose flight fails is not chosen again in
        // this run either.
        if (target)
            booster->stack.emplace_back(*target);
        const StrikeEffect* source = booster->GetNodeEffect();
        // Template, emitter and target must all exist; otherwise, or if the launch gives null,
        // this bomb becomes one move.
        StrikeEffect* flight =
            source && emitter && target ? BoosterFlights::Launch(*source, emitter->transform().position()) : nullptr;
        if (flight) {
            const std::string shortName = booster->GetShortName(remaining);
            // The flight shows the bomb's own look.
            if (auto* icon = dynamic_cast<CollectionEffect*>(flight))
                if (const ISlotContent* bomb = FindBomb(shortName))
                    if (const auto* look = bomb->gameObject().GetComponent<engine::SpriteRenderer>())
                        icon->SetIcon(look->sprite);
            flight->SetTarget(target->transform());
            const engine::Ref<Slot> cell(*target);
            // The callback owns a copy of the name and a reference to the cell, so it needs no
            // booster, and a cell that vanished meanwhile is skipped.
            flights.Add(*flight, [cell, shortName] {
                if (Slot* landed = cell.Get())
                    Drop(*landed, shortName);
            });
            flight->Play();
        } else {
            AddMove();
        }
        co_yield engine::Yield(engine::WaitForSeconds(kSpacing));
    }
    if ((booster = self.Get()))
        booster->stack.clear();
    // `flights` lives in this routine, so it stays until the last bomb has landed; `Logic`
    // therefore does not end with one still in the air.
    while (!flights.Done())
        co_yield engine::Yield();
}
