/*
 * Makes the menu button load the game scene; Start removes the listeners it finds first, so a
 * press runs loadScene alone.
 */
#include "services/Menu/MenuManager.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Button.h"

ENGINE_REGISTER(MenuManager) { type.Field("btnPlay", &MenuManager::btnPlay); }

void MenuManager::Start() {
    if (engine::Button* button = btnPlay.Get()) {
        button->onClick.RemoveAll();
        button->onClick.Add(*this, &MenuManager::loadScene);
    }
}

void MenuManager::loadScene() { engine::SceneManager::LoadSceneAsync(kGameScene); }
