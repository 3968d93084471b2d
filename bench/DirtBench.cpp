// Dirt on a full 9 x 9 board, three layers thick everywhere: one hit group of all 81 cells
// announced to the 81 dirt pieces (each judges the group; none is cleaned, as every cell lies
// in equally thick dirt), budget under 100 microseconds; and rebuilding the three shared dirt
// meshes, budget under 0.2 ms.

#include "engine/base/Log.h"
#include "engine/data/Prefabs.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "bench/BenchAssets.h"
#include "board/DLC/Dirt/Dirt.h"
#include "board/Items/HitContext.h"
#include "board/Items/Slot.h"
#include "board/SpecialRenderers/SlotRenderer.h"
#include "core/Assistants/GameCore/Content.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/Project.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace engine;

namespace {

// Builds 81 slots by hand, without a field builder or a level, each covered by one piece of dirt.
// The slots, the live content and the dirt renderers are static, so both ends of its life take
// care to leave them empty.
struct DirtyBoard {
    DirtyBoard() {
        Log::SetEchoToStderr(false);
        Time::SetClock(std::make_unique<FixedStepClock>());
        Dirt::renderers.reset();
        // The game's own mesh template, through a template registry as the board has it.
        Prefabs::SetRoot(bench::AssetsFolder());
        auto registryObject = GameObject::CreateDetached("Content");
        auto& registry = registryObject->AddComponent<Content>();
        registry.cItems.push_back(Content::Item{Ref<GameObject>(Prefabs::Find("DirtMesh")), ""});
        SceneManager::GetActiveScene().AddRoot(std::move(registryObject));
        // Looked up once and handed to every piece, so all 81 use the same template.
        const Ref<SlotRenderer> mesh(Content::GetTemplate<SlotRenderer>("DirtMesh"));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                GameObject& cellObject = GameObject::Create("Slot");
                Slot& cell = cellObject.AddComponent<Slot>();
                // The position is set before the slot is stored, because it is the key in
                // `Slot::all`.
                cell.position = {x, y};
                cell.isActiveSlot = true;
                Slot::all.Set(cell.position, Ref<Slot>(cell));
                group.emplace_back(cell);
                GameObject& dirtObject = GameObject::Create("Dirt");
                Dirt& dirt = dirtObject.AddComponent<Dirt>();
                // Template and thickness are given before `Setup`, so the piece already has both
                // when it is attached to its cell.
                dirt.slotRenderer = mesh;
                dirt._layer = 3;
                ILiveContent::Add(dirt);
                dirt.Setup(&cell);
                pieces.push_back(&dirt);
            }
    }
    // The static lists are emptied before the shutdown, so none of them keeps references to
    // objects the engine is about to free.
    ~DirtyBoard() {
        Slot::ClearAll();
        Dirt::renderers.reset();
        ILiveContent::all.clear();
        Project::ClearDelegates();
        Runtime::Shutdown();
    }

    std::vector<Ref<Slot>> group;
    // Not owned: the scene holds the pieces, so these pointers are good only until the shutdown.
    std::vector<Dirt*> pieces;
};

void BM_DirtAnnounceGroupOf81To81Pieces(benchmark::State& state) {
    DirtyBoard board;
    for (auto _ : state) {
        // Constructing the context is what makes the announcement, so the constructor is the
        // measured work.
        HitContext announced(board.group, HitReason::Matching);
        benchmark::DoNotOptimize(announced.announcement);
    }
    // Had the dirt been cleaned, later iterations would have announced to thinner dirt and the
    // time would mean nothing. The first piece stands for all, as every cell starts with the same
    // three layers.
    if (board.pieces.front()->layer() != 3)
        state.SkipWithError("equally thick dirt was cleaned");
}
BENCHMARK(BM_DirtAnnounceGroupOf81To81Pieces)->Unit(benchmark::kMicrosecond);

void BM_DirtRebuildThreeMeshesOfAFullBoard(benchmark::State& state) {
    DirtyBoard board;
    // Done once before timing, so the loop measures rebuilding alone and not the making of the
    // renderers.
    board.pieces.front()->EmitRenderer();
    for (auto _ : state) {
        // The meshes are shared, so a call through one piece is enough. `ClobberMemory` then makes
        // the compiler treat the written vertices as used.
        board.pieces.front()->Rebuild();
        benchmark::ClobberMemory();
    }
    // Index 2 is the third mesh, the one for the deepest of three layers; without it the loop
    // would have timed less than its name says.
    if (!Dirt::renderers || !(*Dirt::renderers)[2].IsValid())
        state.SkipWithError("the three meshes were not made");
}
BENCHMARK(BM_DirtRebuildThreeMeshesOfAFullBoard)->Unit(benchmark::kMicrosecond);

} // namespace
