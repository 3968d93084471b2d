// The board meshes: rebuilding the background of a full board, as the board builder and the
// cell-covering pieces do whenever their cells change. Budget: under 50 microseconds for 81
// framed cells.

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

#include "board/SpecialRenderers/SlotRenderer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace engine;

namespace {

// A 9 x 9 board with frame pieces on every side.
struct Background {
    Background() {
        Time::SetClock(std::make_unique<FixedStepClock>());
        GameObject& go = GameObject::Create("FieldBackground");
        go.AddComponent<MeshFilter>();
        go.AddComponent<MeshRenderer>();
        slots = &go.AddComponent<SlotRenderer>();
        slots->sizeLeft = slots->sizeRight = slots->sizeTop = slots->sizeBottom = 0.14f;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                slots->slots.emplace_back(x, y);
    }
    ~Background() { Runtime::Shutdown(); }

    SlotRenderer* slots = nullptr;
};

void BM_SlotRendererRebuild81FramedCells(benchmark::State& state) {
    Background board;
    for (auto _ : state) {
        board.slots->Rebuild();
        benchmark::DoNotOptimize(board.slots->mesh()->vertices.data());
    }
}
BENCHMARK(BM_SlotRendererRebuild81FramedCells)->Unit(benchmark::kMicrosecond);

// A ragged board with holes: inner corners and lengthened strips in every row.
void BM_SlotRendererRebuildRaggedBoard(benchmark::State& state) {
    Background board;
    std::vector<Tavrik::GameCore::int2> cells;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if ((x + 2 * y) % 5 != 0)
                cells.emplace_back(x, y);
    board.slots->slots = cells;
    for (auto _ : state) {
        board.slots->Rebuild();
        benchmark::DoNotOptimize(board.slots->mesh()->vertices.data());
    }
}
BENCHMARK(BM_SlotRendererRebuildRaggedBoard)->Unit(benchmark::kMicrosecond);

} // namespace
