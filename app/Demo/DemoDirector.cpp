/*
 * Drives a demo scene through two independent timers and per-frame input polling. Start launches
 * the tick routine and the scene-change routine as the fields allow, and Update turns pointer and
 * Escape presses into log lines, a scene load or a quit request. The steps are logged, so a run
 * can be followed from its log.
 */
#include "app/Demo/DemoDirector.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"

#include <fmt/format.h>

ENGINE_REGISTER(DemoDirector) {
    type.Field("nextScene", &DemoDirector::nextScene)
        .Field("nextSceneDelay", &DemoDirector::nextSceneDelay)
        .Field("backScene", &DemoDirector::backScene)
        .Field("tickInterval", &DemoDirector::tickInterval);
}

void DemoDirector::Start() {
    engine::Log::Info(fmt::format("Demo: scene '{}' started", gameObject().scene()->name()));
    // An interval of zero or less turns ticking off; the loop in Tick has no end, so it needs a
    // real wait on every pass.
    if (tickInterval > 0.0f)
        StartCoroutine(Tick());
    if (!nextScene.empty())
        StartCoroutine(LoadNext());
}

void DemoDirector::Update() {
    const engine::Vector3 p = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0))
        engine::Log::Info(fmt::format("Demo: pointer down at ({:g}, {:g})", p.x, p.y));
    if (engine::Input::GetMouseButtonUp(0))
        engine::Log::Info(fmt::format("Demo: pointer up at ({:g}, {:g})", p.x, p.y));
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        if (backScene.empty()) {
            engine::Log::Info("Demo: back key, quitting");
            engine::Runtime::RequestQuit();
        } else {
            engine::Log::Info(fmt::format("Demo: back key, going back to '{}'", backScene));
            engine::SceneManager::LoadScene(backScene);
        }
    }
}

void DemoDirector::OnApplicationQuit() {
    engine::Log::Info(fmt::format("Demo: application quit in scene '{}'", gameObject().scene()->name()));
}

engine::Routine DemoDirector::Tick() {
    for (;;) {
        // The wait comes first: with an interval of 0.5 the first tick is due after half a second,
        // not at the start.
        co_yield engine::WaitForSeconds(tickInterval);
        ++ticks;
        engine::Log::Info(fmt::format("Demo: tick {} at {:g} s", ticks, engine::Time::time()));
    }
}

engine::Routine DemoDirector::LoadNext() {
    co_yield engine::WaitForSeconds(nextSceneDelay);
    engine::Log::Info(fmt::format("Demo: loading '{}'", nextScene));
    engine::SceneManager::LoadScene(nextScene);
}
