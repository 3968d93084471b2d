/*
 * Times a rocket's search for targets on a level board whose session has goals to weigh. The board
 * is built first, then its session is given one goal per piece kind, then a rocket is placed; only
 * the search itself runs in the timed loop. Each goal is a pair of closures, one telling whether
 * it is complete and one scoring a cell.
 */
#include "engine/runtime/Ref.h"

#include "bench/LevelOneBoard.h"
#include "board/BoardSession.h"
#include "board/Features/Rocket/RocketChip.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/IBlock.h"
#include "board/Items/IChip.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ISlotModifier.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/Content.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

// The level 1 session in Wait, with three open goals that value cells as a collection goal does:
// 10 for each piece of its kind, plus the destroy reward of the cell's top piece.
class GoalSession : public bench::LevelOneSession {
public:
    // Empty until the benchmark fills it, which it can do only once the board has built the
    // session.
    std::vector<Goal> goals;
    bool IsCompleteTarget() override { return false; }
    // Returned by value, so each call copies the vector and its closures.
    std::vector<Goal> Goals() override { return goals; }
};

// What `CollectionGoal::GetAssess` does, for a goal of pieces like `kind`.
BoardSession::Goal CollectionLike(const ISlotContent* kind) {
    // The scoring closure keeps the bare `kind` pointer, so that piece must outlive the goal.
    return BoardSession::Goal{[] { return false; },
                              [kind](Slot& slot) {
                                  int assess = 0;
                                  if (const ISlotContent* block = slot.block(); block && kind->EqualContent(block))
                                      assess += 10;
                                  if (const ISlotContent* chip = slot.chip(); chip && kind->EqualContent(chip))
                                      assess += 10;
                                  // Every matching modifier counts: a matching chip under two
                                  // matching modifiers gives 30 before the reward. Empty
                                  // references are skipped.
                                  for (const engine::Ref<ISlotModifier>& modifier : slot.modifiers)
                                      if (const ISlotContent* held = modifier.Get(); held && kind->EqualContent(held))
                                          assess += 10;
                                  // The reward is added whether or not the top piece matches
                                  // `kind`, so a cell without a match can still score.
                                  if (ISlotContent* top = slot.GetCurrentContent())
                                      if (IDestroyable* destroyable = top->destroyable())
                                          assess += destroyable->destroyReward();
                                  return assess;
                              }};
}

// Budget: `RocketChip::FindTargets` on a full 9x9 board with three open goals: under 20 us.
void BM_RocketFindTargets(benchmark::State& state) {
    // The pieces fetched by name below are among the templates listed here.
    bench::LevelOneBoard<GoalSession> board(PlayingMode::Wait,
                                            {"Slot", "SimpleChip", "Generator", "Pearl", "Stone", "Rocket"});
    if (const char* problem = board.problem()) {
        state.SkipWithError(problem);
        return;
    }
    for (const char* kind : {"SimpleChip", "Pearl", "Stone"})
        board.session.goals.push_back(CollectionLike(Content::GetTemplate<ISlotContent>(kind)));
    // Cell 4,4 is the middle of a 9x9 board counted from 0. The cast gives null both when nothing
    // was added and when the piece is no `RocketChip`, so one check covers both.
    auto* rocket = dynamic_cast<RocketChip*>(FieldAssistant::Add(Content::GetTemplate<ISlotContent>("Rocket"),
                                                                 Tavrik::GameCore::int2{4, 4}, ItemColor::Red));
    if (!rocket) {
        state.SkipWithError("no rocket template");
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<RocketChip::Target> targets = rocket->FindTargets(true);
        // Overwritten on each pass, so the counter reports the last search and not a sum.
        found = targets.size();
        benchmark::DoNotOptimize(targets.data());
    }
    state.counters["candidates"] = static_cast<double>(found);
}
BENCHMARK(BM_RocketFindTargets)->Unit(benchmark::kMicrosecond);

} // namespace
