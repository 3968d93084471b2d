/*
 * Times parsing of the story document at two sizes: as shipped, and grown to about 1 MB. Each
 * benchmark loads or builds its text first and then hands it to one shared timing loop, so file
 * access and text generation stay out of the measurement. The large text comes from reading the
 * shipped story, multiplying its quests and writing it back. If the asset yields no text, the
 * benchmark is skipped.
 */
#include "engine/base/Log.h"

#include "bench/BenchAssets.h"
#include "story/Data/ZLTDataReader.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ShippedStory() {
    // A file that does not open leaves the result empty instead of throwing; both benchmarks test
    // for that.
    std::ifstream in(bench::AssetsFolder() / "Resources/ZLT_StoryData/ZLTData.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A story of about 1 MB: the shipped quests repeated under new ids, until the text is that long.
std::string GeneratedStory(const std::string& shipped) {
    const ZLTData::ZLT_Data base = ZLTDataReader::Read(shipped);
    ZLTData::ZLT_Data big = base;
    big.Quests.clear();
    int id = 1;
    std::string text;
    while (text.size() < 1024 * 1024) {
        for (int i = 0; i < 20; ++i)
            for (ZLTData::QuestItem quest : base.Quests) {
                quest.Id = id;
                // Order gets the same number as Id before the counter advances, so both run 1, 2,
                // 3 and so on without repeats.
                quest.Order = id++;
                big.Quests.push_back(std::move(quest));
            }
        // The length is known only after writing, so it is tested once per 20 rounds of quests and
        // may end somewhat above the limit.
        text = ZLTDataReader::Write(big);
    }
    return text;
}

void Read(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        const ZLTData::ZLT_Data data = ZLTDataReader::Read(text);
        benchmark::DoNotOptimize(data.Quests.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// Budget: reading the shipped story document takes under 2 ms.
void BM_ReadShippedStory(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const std::string text = ShippedStory();
    if (text.empty()) {
        state.SkipWithError("ZLTData.json not found");
        return;
    }
    Read(state, text);
}
BENCHMARK(BM_ReadShippedStory)->Unit(benchmark::kMicrosecond);

// Budget: reading a generated story document of 1 MB takes under 20 ms.
void BM_ReadGeneratedStory(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const std::string shipped = ShippedStory();
    if (shipped.empty()) {
        state.SkipWithError("ZLTData.json not found");
        return;
    }
    Read(state, GeneratedStory(shipped));
}
BENCHMARK(BM_ReadGeneratedStory)->Unit(benchmark::kMillisecond);

} // namespace
