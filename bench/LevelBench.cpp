/*
 * Measures turning level XML held in memory into a design and then copying that design, the two
 * steps the board benchmarks take before they build a field.
 */
#include "engine/base/Log.h"

#include "bench/BenchAssets.h"
#include "board/LevelDesign.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string FirstLevel() { return bench::ReadAsset("Resources/Levels/level_00000001.xml"); }

// Budget: reading and copying a 9x9 level of about 30 KB takes under 0.5 ms.
void BM_ReadAndCloneLevel(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    // Loaded once, ahead of the loop, so file access stays out of the figure.
    const std::string text = FirstLevel();
    if (text.empty()) {
        state.SkipWithError("level_00000001.xml not found");
        return;
    }
    for (auto _ : state) {
        const std::shared_ptr<LevelDesign> level = LevelDesign::Read(text, "level_00000001.xml");
        const std::shared_ptr<LevelDesign> copy = level->Clone();
        benchmark::DoNotOptimize(copy->slots.size());
    }
    // The text counts once per iteration although the design is also cloned: 30 KB in 0.5 ms shows
    // as about 60 MB/s.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadAndCloneLevel)->Unit(benchmark::kMicrosecond);

} // namespace
