// UI budgets: a headless frame of the static "Pages" scene as the game loads it, and a headless
// frame of one canvas holding 500 graphics (images in panels, a masked list, faded groups,
// labels), with the event system ray casting the pointer every frame.
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Prefs.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "bench/BenchAssets.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

// A headless engine on a 1080x1920 screen with the pointer resting on it.
struct HeadlessUI {
    // Set before the constructor body runs, which creates this folder and points the engine at it.
    std::filesystem::path data = std::filesystem::temp_directory_path() / "bistro-uibench";

    HeadlessUI() {
        Log::SetEchoToStderr(false);
        Time::SetClock(std::make_unique<FixedStepClock>());
        Screen::SetSize(1080, 1920);
        std::filesystem::create_directories(data);
        // The override comes before the preferences are reloaded, so they are read from the
        // temporary folder and not from the player's own data.
        DataFolder::SetOverride(data);
        Prefs::Reload();
        Input::Install();
        EventSystem::Install();
        HeadlessBackend::Install();
        Input::InjectMouseMove({540.0f, 700.0f});
    }
    ~HeadlessUI() {
        // The runtime stops while the data folder still exists; only then is the override lifted
        // and the folder deleted.
        Runtime::Shutdown();
        DataFolder::SetOverride({});
        std::error_code ignored;
        // The overload with an error code does not throw, which matters in a destructor, where an
        // escaping exception would end the program.
        std::filesystem::remove_all(data, ignored);
    }
};

RectTransform& Place(GameObject& go, float x, float y, float w, float h) {
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt)
        rt = &go.AddComponent<RectTransform>();
    // With both anchors and the pivot at (0, 0), the position is the offset of the rectangle's own
    // corner from the parent's origin corner, and the size delta is the full size.
    rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt->SetPivot({0.0f, 0.0f});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return *rt;
}

// The rectangle is placed before the image is added, so the image starts out on its final size.
Image& AddImage(Transform& parent, const char* name, float x, float y, float w, float h) {
    GameObject& go = GameObject::Create(name, parent);
    Place(go, x, y, w, h);
    return go.AddComponent<Image>();
}

void BM_HeadlessFrameOfPagesScene(benchmark::State& state) {
    HeadlessUI ui;
    const std::filesystem::path assets = bench::AssetsFolder();
    // All asset roots are set before the scene loads, because loading draws on them.
    Resources::SetRoot(assets);
    SpriteCatalogue::Load(assets / "sprites");
    Prefabs::SetRoot(assets);
    SceneFiles::Install(assets);
    SceneManager::LoadScene("Pages");
    for (int i = 0; i < 120; ++i) // the first page's panel animation settles
        Runtime::Step();
    for (auto _ : state)
        Runtime::Step();
    // Read after the timed loop, so it reports the draw list as the last frame left it.
    state.counters["items"] = static_cast<double>(DrawList::Items().size());
    // The fixture's destructor does not reset this root, so it is cleared here.
    Resources::SetRoot({});
}
BENCHMARK(BM_HeadlessFrameOfPagesScene)->Unit(benchmark::kMicrosecond);

// Ten panels of 40 cells each, a masked list of 50 rows, two faded groups and 50 labels:
// 500 graphics on one overlay canvas with a ray caster.
void BM_HeadlessFrameOfCanvasWith500Graphics(benchmark::State& state) {
    HeadlessUI ui;
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<CanvasScaler>();
    Canvas& canvas = root.AddComponent<Canvas>();
    root.AddComponent<GraphicRaycaster>();
    canvas.UpdateRoot();
    int graphics = 0;
    // Panels stand in two columns and five rows: p = 0 starts at (20, 20) and p = 9 at (550,
    // 1220). Each counts one graphic for itself and 39 for its cells, so the ten make 400.
    for (int p = 0; p < 10; ++p) {
        Image& panel = AddImage(root.transform(), "Panel", 20.0f + static_cast<float>(p % 2) * 530.0f,
                                20.0f + static_cast<float>(p / 2) * 300.0f, 510.0f, 280.0f);
        ++graphics;
        // True for p = 1, 5 and 9; the group's alpha applies to the panel and the cells below it.
        if (p % 4 == 1)
            panel.gameObject().AddComponent<CanvasGroup>().alpha = 0.8f;
        // Thirteen columns by three rows. The last cell, c = 38, starts at (466, 190) and ends at
        // (500, 270), still inside the 510 by 280 panel.
        for (int c = 0; c < 39; ++c, ++graphics)
            AddImage(panel.transform(), "Cell", 10.0f + static_cast<float>(c % 13) * 38.0f,
                     10.0f + static_cast<float>(c / 13) * 90.0f, 34.0f, 80.0f)
                .SetColor(Color(0.2f, 0.4f, 0.8f, 1.0f));
    }
    Image& list = AddImage(root.transform(), "List", 20.0f, 1540.0f, 1040.0f, 360.0f);
    list.gameObject().AddComponent<Mask>();
    ++graphics;
    // The list is 360 high and rows are 40 apart, so row 8 crosses its edge at 330 to 366 and rows
    // 9 to 48 lie wholly outside. They give the mask something to cut off while still counting as
    // graphics.
    for (int r = 0; r < 49; ++r, ++graphics)
        AddImage(list.transform(), "Row", 10.0f, 10.0f + static_cast<float>(r) * 40.0f, 1020.0f, 36.0f);
    // Completes the sum: 400 from the panels, 50 from the list with its rows, and 50 labels.
    for (int t = 0; t < 50; ++t, ++graphics) {
        GameObject& label = GameObject::Create("Label", root.transform());
        // Columns are 200 apart but rows only 4, so the 30 high labels overlap: t = 0 sits at (30,
        // 1500) and t = 49 at (830, 1464).
        Place(label, 30.0f + static_cast<float>(t % 5) * 200.0f, 1500.0f - static_cast<float>(t / 5) * 4.0f, 190.0f,
              30.0f);
        Text& text = label.AddComponent<Text>();
        text.SetFontSize(24);
        text.SetText("Label " + std::to_string(t));
    }
    // Untimed frames, so that first-time work on the new canvas stays out of the result.
    for (int i = 0; i < 3; ++i)
        Runtime::Step();
    for (auto _ : state)
        Runtime::Step();
    state.counters["graphics"] = static_cast<double>(graphics);
    state.counters["items"] = static_cast<double>(DrawList::Items().size());
}
BENCHMARK(BM_HeadlessFrameOfCanvasWith500Graphics)->Unit(benchmark::kMicrosecond);

} // namespace
