// Restaurant budget: a frame with ten walking figures, the camera following a held drag (its
// ground and item ray casts every frame) among 40 colliders, and the story screen: under 0.3 ms
// of CPU headless.
#include "engine/data/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"

#include "bench/RestaurantGame.h"
#include "story/Camera/CameraManager.h"
#include "story/Characters/CharacterController.h"
#include "story/UI/UIManager.h"
#include "story/World/RestaurantLayers.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// The restaurant, loaded, with its own data folder.
struct Restaurant : bench::RestaurantGame {
    Restaurant() : RestaurantGame("bistro-restaurantbench", "RESTAURANTBENCH_LOG") { LoadRestaurant(); }
};

void BM_RestaurantFrameWithWalkingFigures(benchmark::State& state) {
    Restaurant game;
    engine::GameObject* nella = engine::GameObject::Find("Nella");
    engine::GameObject* a = engine::GameObject::Find("Entrance");
    engine::GameObject* b = engine::GameObject::Find("Kitchen");
    if (!nella || !a || !b || !CameraManager::instance.IsValid()) {
        state.SkipWithError("the restaurant scene lacks its figures, places or camera");
        return;
    }
    if (UIManager* ui = UIManager::instance.Get())
        ui->ShowHideTaskPanel(false);
    // Ten figures: the scene's three and seven copies of Nella.
    for (int i = 0; i < 7; ++i) {
        engine::GameObject& copy = engine::Instantiate(*nella, *nella->transform().parent());
        copy.transform().SetPosition({-3.0f + static_cast<float>(i), 0.7f, -2.0f});
    }
    // Scenery up to 40 colliders, on the items' layer.
    for (int i = 0; engine::Physics::LiveColliderCount() < 40 && i < 100; ++i) {
        engine::GameObject& box = engine::GameObject::Create("Box" + std::to_string(i));
        box.layer = RestaurantLayers::BaseItemLayer;
        box.transform().SetPosition({-5.0f + static_cast<float>(i % 10), 0.4f, -6.0f + static_cast<float>(i / 10)});
        box.AddComponent<engine::BoxCollider>();
    }
    engine::Runtime::Step();
    std::vector<CharacterController*> figures;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        for (CharacterController* c : root->GetComponentsInChildren<CharacterController>())
            figures.push_back(c);
    // A drag held over the room, swinging back and forth: the camera pans every frame.
    engine::Input::InjectMouseMove({540.0f, 900.0f});
    engine::Input::InjectMouseButton(0, true);
    engine::Runtime::Step();
    int frame = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < figures.size(); ++i)
            if (!figures[i]->isWalkingGameLogic)
                figures[i]->WalkToPoint(&((i + static_cast<std::size_t>(frame / 300)) % 2 ? a : b)->transform(), false);
        const float swing = static_cast<float>(frame % 60 < 30 ? frame % 60 : 60 - frame % 60);
        engine::Input::InjectMouseMove({540.0f, 700.0f + swing * 12.0f});
        engine::Runtime::Step();
        ++frame;
    }
    state.counters["figures"] = static_cast<double>(figures.size());
    state.counters["colliders"] = static_cast<double>(engine::Physics::LiveColliderCount());
}
BENCHMARK(BM_RestaurantFrameWithWalkingFigures)->Unit(benchmark::kMicrosecond);

} // namespace
