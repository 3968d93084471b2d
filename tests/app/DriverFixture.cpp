/*
 * Sets up the headless engine that the driver tests run scripts against, and the small behaviours
 * its scenes use. SetUp fixes the clock and the screen, registers the scenes and runs one frame,
 * so that a script starts inside "Alpha". Run then plays a script through a new ScriptInput and
 * ScriptRunner, while PointerProbe appends what the game sees of the pointer to the list
 * PointerFrames returns, which the tests read afterwards.
 */
#include "DriverFixture.h"

#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"

using namespace engine;

// One list for the whole process: probes in any scene add to it, and it outlives each test.
std::vector<PointerFrame>& PointerFrames() {
    static std::vector<PointerFrame> frames;
    return frames;
}

ENGINE_REGISTER(PointerProbe) {}

void PointerProbe::Update() {
    const bool down = Input::GetMouseButtonDown(0), held = Input::GetMouseButton(0), up = Input::GetMouseButtonUp(0);
    if (!down && !held && !up)
        return;
    const std::string flags = std::string(down ? "d" : "") + (held ? "h" : "") + (up ? "u" : "");
    const int touches = Input::touchCount();
    // Without a touch there is no phase to read, so Canceled fills the field.
    PointerFrames().push_back({Time::frameCount(), flags, Input::mousePosition(), touches,
                               touches > 0 ? Input::GetTouch(0).phase : TouchPhase::Canceled});
}

ENGINE_REGISTER(SceneSwitcher) {}

void SceneSwitcher::Start() { StartCoroutine(SwitchLater()); }

Routine SceneSwitcher::SwitchLater() {
    co_yield WaitForSeconds(after);
    SceneManager::LoadScene(target);
}

ENGINE_REGISTER(TimeFreezer) {}

void TimeFreezer::Update() {
    if (Time::time() >= at)
        Time::SetTimeScale(0.0f);
}

void DriverTest::SetUp() {
    Time::SetClock(std::make_unique<FixedStepClock>());
    Screen::SetSize(kWidth, kHeight);
    Input::Install();
    log = std::make_unique<LogRing>();
    EngineDumps::Install(*log);
    // Entries of an earlier test would otherwise be counted in this one.
    PointerFrames().clear();
    SceneManager::RegisterBuilder("Alpha", [](Scene& scene) {
        auto probe = GameObject::CreateDetached("Probe");
        probe->AddComponent<PointerProbe>();
        auto& switcher = probe->AddComponent<SceneSwitcher>();
        switcher.target = "Game 1";
        scene.AddRoot(std::move(probe));
    });
    SceneManager::RegisterBuilder("Game 1", [](Scene& scene) { scene.AddRoot(GameObject::CreateDetached("Marker")); });
    SceneManager::RegisterBuilder("Beta", [](Scene&) {});
    SceneManager::SetBuildList({"Alpha", "Game 1", "Beta"});
    SceneManager::LoadScene("Alpha");
    Runtime::Step();
}

// Each call gets its own input and runner, but the engine goes on from where the last call left
// it.
DriverTest::Result DriverTest::Run(const std::string& script, bool touch) {
    ScriptInput input(touch);
    std::ostringstream out, err;
    ScriptRunner runner(input, out, err);
    std::istringstream in(script);
    const int code = runner.Run(in, "test.script");
    return {code, out.str(), err.str()};
}
