#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include "board/BoardSession.h"
#include "board/FieldArea.h"
#include "board/GameCamera.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class BenchSession : public BoardSession {
public:
    Tavrik::GameCore::area activeArea() const override { return {{0, 0}, {9, 9}}; }
};

// A 1080x1920 screen, a canvas with a 900x1200 field area and the field camera over a 9x9 area.
struct CameraScene {
    BenchSession session;
    GameCamera* camera = nullptr; // owned by the scene

    CameraScene() {
        engine::Log::SetEchoToStderr(false);
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        engine::Screen::SetSize(1080, 1920);
        BoardSession::SetCurrent(session);
        engine::GameObject& ui = engine::GameObject::Create("UI");
        ui.AddComponent<engine::CanvasScaler>();
        ui.AddComponent<engine::Canvas>();
        engine::GameObject& area = engine::GameObject::Create("FieldArea", ui.transform());
        engine::RectTransform& rect = area.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({900.0f, 1200.0f});
        rect.SetAnchoredPosition({0.0f, 100.0f});
        area.AddComponent<FieldArea>();
        engine::GameObject& go = engine::GameObject::Create("Main Camera");
        go.AddComponent<engine::Camera>();
        camera = &go.AddComponent<GameCamera>();
        engine::Runtime::Step();
    }
    ~CameraScene() {
        BoardSession::ClearCurrent(session);
        engine::Runtime::Shutdown();
    }
};

// The refit after a screen change: measuring the field area, the fit and the jump.
void CameraFit(benchmark::State& state) {
    CameraScene scene;
    for (auto _ : state)
        scene.camera->OnScreenResize();
}
BENCHMARK(CameraFit);

// One frame of an empty scene with a show movement under way, less the same frame at rest: the
// cost of one movement step.
void CameraMovementFrame(benchmark::State& state) {
    CameraScene scene;
    const bool moving = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (moving && !scene.camera->animate) {
            scene.camera->SetPosition(-100000.0f, 5.0f); // far away: the movement never arrives
            scene.camera->ShowField(20.0f);
        }
        state.ResumeTiming();
        engine::Runtime::Step();
    }
}
BENCHMARK(CameraMovementFrame)->Arg(0)->Arg(1);

} // namespace
