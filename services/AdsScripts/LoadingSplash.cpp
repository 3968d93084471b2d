#include "services/AdsScripts/LoadingSplash.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/SceneManager.h"

#include "services/AdsScripts/AdsManagerAdmob.h"

ENGINE_REGISTER(LoadingSplash) { type.Field("loadscene", &LoadingSplash::loadscene); }

void LoadingSplash::Start() { StartCoroutine(LoadRoutine()); }

bool LoadingSplash::IsHolding() const { return operation && !operation->allowSceneActivation; }

namespace {

bool PhaseOver() {
    const AdsManagerAdmob* manager = AdsManagerAdmob::Instance.Get();
    return !manager || manager->OpenAppShownInSession;
}

} // namespace

engine::Routine LoadingSplash::LoadRoutine() {
    // A scene the build list lacks is not asked for (the scene manager would refuse it): the
    // splash still waits for the start-up phase and then has nothing to release.
    if (engine::SceneManager::BuildIndexOf(loadscene) >= 0)
        operation = engine::SceneManager::LoadSceneAsync(loadscene);
    else
        engine::Log::Info("LoadingSplash: '" + loadscene + "' is not in the build list");
    if (operation)
        operation->allowSceneActivation = false;
    if (!AdsManagerAdmob::Instance)
        engine::Log::Warning("LoadingSplash: no ad manager; '" + loadscene + "' is released at once");
    co_yield engine::WaitUntil(&PhaseOver);
    releasedLoad = true;
    if (!operation) {
        engine::Log::Info("LoadingSplash: the start-up phase is over; no load of '" + loadscene + "' to release");
        co_return;
    }
    engine::Log::Info("LoadingSplash: releasing '" + loadscene + "'");
    operation->allowSceneActivation = true;
}
