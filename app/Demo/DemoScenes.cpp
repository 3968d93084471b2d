#include "app/Demo/DemoScenes.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"

#include "app/Demo/DemoDirector.h"
#include "app/Demo/DemoMover.h"
#include "app/Demo/DemoSpinner.h"

#include <memory>

void DemoScenes::Register() {
    engine::SceneManager::RegisterBuilder(kFirst, &BuildFirst);
    engine::SceneManager::RegisterBuilder(kSecond, &BuildSecond);
    engine::SceneManager::SetBuildList({kFirst, kSecond});
}

void DemoScenes::BuildFirst(engine::Scene& scene) {
    auto director = engine::GameObject::CreateDetached("Director");
    auto& d = director->AddComponent<DemoDirector>();
    d.nextScene = kSecond;
    d.nextSceneDelay = 1.0f;
    scene.AddRoot(std::move(director));

    auto spinner = engine::GameObject::CreateDetached("Spinner");
    spinner->AddComponent<DemoSpinner>().degreesPerSecond = 90.0f;
    auto arm = engine::GameObject::CreateDetached("Arm");
    arm->transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    spinner->AddChild(std::move(arm));
    scene.AddRoot(std::move(spinner));

    auto mover = engine::GameObject::CreateDetached("Mover");
    mover->AddComponent<DemoMover>();
    scene.AddRoot(std::move(mover));
}

void DemoScenes::BuildSecond(engine::Scene& scene) {
    auto director = engine::GameObject::CreateDetached("Director");
    director->AddComponent<DemoDirector>().backScene = kFirst;
    scene.AddRoot(std::move(director));

    auto spinner = engine::GameObject::CreateDetached("Spinner");
    spinner->AddComponent<DemoSpinner>().degreesPerSecond = -45.0f;
    scene.AddRoot(std::move(spinner));
}
