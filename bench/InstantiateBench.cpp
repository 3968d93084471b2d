#include "engine/base/FileSystem.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/data/ObjectReader.h"
#include "engine/data/Prefabs.h"
#include "engine/data/SceneFiles.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A typical game component: a few numbers, a name, references inside its prefab and out.
class BenchPiece : public Behaviour {
    ENGINE_OBJECT(BenchPiece, Behaviour)

public:
    int kind = 0;
    float speed = 0.0f;
    std::string sprite;
    Color tint;
    Vector3 offset{0.0f, 0.0f, 0.0f};
    Ref<GameObject> root;
    Ref<BenchPiece> next;
    std::vector<int> steps;
    int hits = 0; // runtime state
    void Awake() override { hits = 0; }
};

ENGINE_REGISTER(BenchPiece) {
    type.Field("kind", &BenchPiece::kind)
        .Field("speed", &BenchPiece::speed)
        .Field("sprite", &BenchPiece::sprite)
        .Field("tint", &BenchPiece::tint)
        .Field("offset", &BenchPiece::offset)
        .Field("root", &BenchPiece::root)
        .Field("next", &BenchPiece::next)
        .Field("steps", &BenchPiece::steps);
}

std::string Piece(int i, const std::string& next) {
    return R"({"type": "BenchPiece", "kind": )" + std::to_string(i % 7) + R"(, "speed": 1.5, "sprite": "chip_)" +
           std::to_string(i % 6) + R"(", "tint": [1, 0.5, 0.25, 1], "offset": [0, 0.1, 0], "root": {"path": ""},
           "next": )" +
           next + R"(, "steps": [1, 2, 3]})";
}

// One object with a component and `children` leaves, each with a component pointing at the next.
std::string Tree(const std::string& name, int children) {
    std::string text = R"({"name": ")" + name + R"(", "transform": {"position": [1, 2, 0]}, "components": [)" +
                       Piece(0, R"({"path": "C0", "component": "BenchPiece"})") + R"(], "children": [)";
    for (int i = 0; i < children; ++i) {
        const std::string next = i + 1 < children
                                     ? R"({"path": "C)" + std::to_string(i + 1) + R"(", "component": "BenchPiece"})"
                                     : std::string("null");
        text += (i ? ", " : "") + std::string(R"({"name": "C)") + std::to_string(i) +
                R"(", "layer": 5, "transform": {"position": [0, 1, 0], "rotation": [0, 0, 45]}, "components": [)" +
                Piece(i + 1, next) + "]}";
    }
    return text + "]}";
}

void StartEngine() { Time::SetClock(std::make_unique<FixedStepClock>()); }

// Instantiate of a 10-object prefab (root and 9 children, one component each), woken inside
// the call. Copies are destroyed in batches outside the timing.
void BM_Instantiate10ObjectPrefab(benchmark::State& state) {
    StartEngine();
    std::unique_ptr<GameObject> prototype = ObjectReader::ReadPrefab(Tree("Chip", 9), "bench.json", "Chip", nullptr);
    std::vector<GameObject*> copies;
    copies.reserve(1000);
    auto clear = [&copies] {
        Lifecycle::DestroyObjects(copies);
        Lifecycle::FreeGraveyard();
        copies.clear();
    };
    for (auto _ : state) {
        copies.push_back(&Instantiate(*prototype));
        if (copies.size() == 1000) {
            state.PauseTiming();
            clear();
            state.ResumeTiming();
        }
    }
    clear();
    Runtime::Shutdown();
}
BENCHMARK(BM_Instantiate10ObjectPrefab)->Unit(benchmark::kMicrosecond);

std::string Scene500() {
    // 50 roots of 10 objects each.
    std::string text = R"({"roots": [)";
    for (int r = 0; r < 50; ++r)
        text += (r ? ", " : "") + Tree("Root" + std::to_string(r), 9);
    return text + "]}";
}

// Reading a 500-object scene file into detached objects: parse, build, resolve references.
void BM_Read500ObjectScene(benchmark::State& state) {
    StartEngine();
    const std::string text = Scene500();
    for (auto _ : state) {
        auto roots = ObjectReader::ReadScene(text, "bench.json", nullptr);
        benchmark::DoNotOptimize(roots.data());
    }
    Runtime::Shutdown();
}
BENCHMARK(BM_Read500ObjectScene)->Unit(benchmark::kMillisecond);

// Loading it as a scene, end to end: the previous copy torn down, the file read, the
// objects built and woken (Awake, OnEnable), and the frame they start in.
void BM_Load500ObjectSceneFile(benchmark::State& state) {
    StartEngine();
    std::string folder = (std::filesystem::temp_directory_path() / "bistro-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::filesystem::path assets = std::filesystem::path(folder) / "assets";
    FileSystem::CreateFolders(assets / "scenes");
    FileSystem::WriteAtomic(assets / "scenes/Big.json", Scene500());
    FileSystem::WriteAtomic(assets / "scenes/build.json", R"({"scenes": ["Big"]})");
    Prefabs::SetRoot(assets);
    SceneFiles::Install(assets);
    for (auto _ : state) {
        SceneManager::LoadScene("Big");
        Runtime::Step();
    }
    if (SceneManager::GetActiveScene().RootCount() != 50)
        state.SkipWithError("the scene did not load");
    Runtime::Shutdown();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Load500ObjectSceneFile)->Unit(benchmark::kMillisecond);

} // namespace
