/*
 * Collects the active coloured cells, lets `Walk` choose a path through them, and repaints that
 * path in one random colour from the session's mask. The cells and the colour are fixed before the
 * first wait; after it, objects are reached only through references that are resolved again. Each
 * cell is repainted when its rocket lands, or directly when no rocket can be launched. The routine
 * ends once all flights are done.
 */
#include "match/Features/Boosters/Paint/PaintBooster.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/IEffect.h"
#include "board/Effects/RocketEffect.h"
#include "board/Items/ItemColorUtils.h"
#include "board/Items/Slot.h"
#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/GameCore/ObjectTag.h"
#include "core/Assistants/GameCore/Utils.h"
#include "match/Features/Boosters/BoosterFlights.h"
#include "match/Features/Boosters/BoosterPanel.h"
#include "match/SessionInfo.h"

#include <algorithm>
#include <cstddef>
#include <utility>

ENGINE_REGISTER(PaintBooster) {
    type.Field("chipsCount", &PaintBooster::chipsCount)
        .Field("paintEffect", &PaintBooster::paintEffect)
        .Field("rocektEffect", &PaintBooster::rocektEffect);
}

namespace {

// Removes in constant time by moving the last cell into the gap, so the pool's order changes and
// indices found earlier no longer hold. `index` must be below the pool's size.
Slot* TakeAt(std::vector<Slot*>& pool, std::size_t index) {
    Slot* cell = pool[index];
    pool[index] = pool.back();
    pool.pop_back();
    return cell;
}

// The sound plays even when the cell has gone in the meantime.
void Paint(const engine::Ref<Slot>& target, ItemColor color) {
    if (Slot* cell = target.Get())
        cell->Repaint(color);
    AudioAssistant::Shot(PaintBooster::kSound);
}

} // namespace

bool PaintBooster::IsCompatibleWith(const BoardSession& session) const {
    return BoosterPanel::IsTapOrChainRule(session);
}

std::vector<Slot*> PaintBooster::Walk(std::vector<Slot*> pool, int count) {
    std::vector<Slot*> chosen;
    // An empty pool has no index to draw, so it must be ruled out before the first pick.
    if (pool.empty() || count <= 0)
        return chosen;
    chosen.reserve(std::min(pool.size(), static_cast<std::size_t>(count)));
    chosen.push_back(TakeAt(pool, static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))));
    // One entry per side is enough, because a side yields at most one neighbour.
    std::size_t where[Tavrik::GameCore::Utils::allSides.size()];
    // Stops at whichever runs out first: a count of 12 with a pool of 5 gives 5 cells.
    while (static_cast<int>(chosen.size()) < count && !pool.empty()) {
        const Slot* last = chosen.back();
        std::size_t found = 0;
        for (const Slot::Side side : Tavrik::GameCore::Utils::allSides) {
            Slot* near = last->Item(side);
            if (!near)
                continue;
            // Chosen cells have left the pool, so this search rejects them as well as neighbours
            // that were never candidates; no cell is taken twice.
            const auto it = std::find(pool.begin(), pool.end(), near);
            if (it == pool.end())
                continue;
            where[found] = static_cast<std::size_t>(it - pool.begin());
            ++found;
        }
        // With 3 neighbours found, one of `where[0]` to `where[2]` is drawn; with none, the walk
        // jumps to a random cell of the pool.
        const std::size_t index =
            found > 0 ? where[engine::Random::Range(0, static_cast<int>(found))]
                      : static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())));
        chosen.push_back(TakeAt(pool, index));
    }
    return chosen;
}

engine::Routine PaintBooster::Logic() { return Work(engine::Ref<PaintBooster>(this)); }

engine::Routine PaintBooster::Work(engine::Ref<PaintBooster> self) {
    const PaintBooster* booster = self.Get();
    const SessionInfo* session = SessionInfo::current.get();
    if (!booster || !session)
        co_return;
    std::vector<Slot*> pool;
    for (const auto& [position, ref] : Slot::allActive)
        if (Slot* cell = ref.Get(); cell && ItemColorUtils::IsPhysicalColor(cell->color()))
            pool.push_back(cell);
    const auto mask = session->colorMask();
    if (pool.empty() || mask.size() == 0)
        co_return;
    // The raw pointers become references here because the cells may disappear during the waits
    // that follow.
    std::vector<engine::Ref<Slot>> chosen;
    for (Slot* cell : Walk(std::move(pool), booster->chipsCount))
        chosen.emplace_back(*cell);
    auto pick = mask.begin();
    std::advance(pick, engine::Random::Range(0, static_cast<int>(mask.size())));
    const ItemColor color = pick->second;
    const engine::Ref<engine::GameObject> emitter(ObjectTag::GetFirst(kEmitterTag));
    co_yield engine::Yield(engine::WaitForSeconds(0.1f));

    // The walk goes over the chosen cells as they were; landings only end the wait below.
    BoosterFlights flights;
    for (const engine::Ref<Slot>& target : chosen) {
        // Resolved anew for each cell. If the booster has gone, `source` is null and the remaining
        // cells are repainted without rockets.
        booster = self.Get();
        const RocketEffect* source = booster ? booster->rocektEffect.Get() : nullptr;
        Slot* cell = target.Get();
        StrikeEffect* rocket =
            source && emitter && cell ? BoosterFlights::Launch(*source, emitter->transform().position()) : nullptr;
        if (rocket) {
            rocket->Repaint(color);
            rocket->SetTarget(cell->transform());
            // The callback captures the target and the colour by value, so it needs neither this
            // loop's variables nor the booster.
            flights.Add(*rocket, [target, color] { Paint(target, color); });
            rocket->Play();
        } else {
            Paint(target, color);
        }
        co_yield engine::Yield(engine::WaitForSeconds(kSpacing));
    }
    // Launching ends before the last rockets land; without this wait the booster's logic would
    // finish while cells are still to be repainted.
    while (!flights.Done())
        co_yield engine::Yield();
}
