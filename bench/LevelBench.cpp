#include "engine/base/Log.h"

#include "board/LevelDesign.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The assets folder as the game finds it: $BISTRO_ASSETS, ./assets, or two or three folders
// above the executable (build/<preset>/LevelBench).
std::filesystem::path AssetsFolder() {
    if (const char* given = std::getenv("BISTRO_ASSETS"); given && *given)
        return given;
    if (std::filesystem::is_directory("assets"))
        return "assets";
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const std::filesystem::path& candidate : {exe / "../../assets", exe / "../../../assets"})
        if (std::filesystem::is_directory(candidate))
            return candidate;
    return "assets";
}

std::string FirstLevel() {
    std::ifstream in(AssetsFolder() / "Resources/Levels/level_00000001.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Budget: reading and copying a 9x9 level of about 30 KB takes under 0.5 ms.
void BM_ReadAndCloneLevel(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadAndCloneLevel)->Unit(benchmark::kMicrosecond);

} // namespace
