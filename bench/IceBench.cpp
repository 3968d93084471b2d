#include "engine/runtime/Routine.h"
#include "engine/runtime/Runtime.h"

#include "bench/LevelOneBoard.h"
#include "board/Features/Ice/Ice.h"
#include "board/Features/Ice/IceReaction.h"
#include "board/Items/FieldAssistant.h"
#include "board/Items/Slot.h"

#include <benchmark/benchmark.h>

namespace {

// Budget: one `IceReaction` on a full 9x9 board whose left half (the first four columns and
// half the fifth) is iced: it finds the free chip cells next to the ice and freezes one of them,
// under 20 us. The ice it added is taken away again outside the timing.
void BM_IceReaction(benchmark::State& state) {
    bench::LevelOneBoard<bench::LevelOneSession> board(PlayingMode::Reaction,
                                                       {"Slot", "SimpleChip", "Generator", "Ice", "IceMesh"});
    if (const char* problem = board.problem()) {
        state.SkipWithError(problem);
        return;
    }
    int covered = 0;
    for (const auto& [at, cell] : Slot::all)
        if (cell && cell->chip() && at.x * 9 + at.y < 41 && FieldAssistant::Add<Ice>(cell.Get(), ItemColor::Unknown))
            ++covered;
    engine::Runtime::Run(2);
    if (covered < 40) {
        state.SkipWithError("the board could not be iced");
        return;
    }
    for (auto _ : state) {
        Ice::crushed = false;
        IceReaction reaction;
        engine::Routine routine = reaction.React();
        while (routine.MoveNext()) {
        }
        state.PauseTiming();
        for (const auto& [at, cell] : Slot::all)
            if (Ice* ice = cell ? dynamic_cast<Ice*>(cell->block()) : nullptr; ice && at.x * 9 + at.y >= 41)
                ice->Hide();
        engine::Runtime::Run(1);
        state.ResumeTiming();
    }
    state.counters["iced"] = static_cast<double>(covered);
    state.counters["candidates"] = static_cast<double>(IceReaction::Candidates().size());
    // The board goes as a session's does, so the next run starts from an empty live list.
    board.field->RemoveField();
}
BENCHMARK(BM_IceReaction)->Unit(benchmark::kMicrosecond);

} // namespace
