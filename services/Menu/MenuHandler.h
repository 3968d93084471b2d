#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
} // namespace engine

/// The start overlay over the level screen: a loading bar fills up, then Play shows; Play
/// hides the overlay and the board holder and asks for the banner. Privacy and more games
/// open their pages; back brings the overlay back.
class MenuHandler : public engine::Behaviour {
    ENGINE_OBJECT(MenuHandler, engine::Behaviour)

public:
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::Image> LoadingBar; // a filled image
    engine::Ref<engine::Button> btnPlay;
    engine::Ref<engine::Button> privacy;
    engine::Ref<engine::Button> moreGames;
    engine::Ref<engine::Button> backBtn;
    engine::Ref<engine::RectTransform> bg;
    engine::Ref<engine::GameObject> _canvas;        // the overlay's canvas
    engine::Ref<engine::GameObject> _field;         // the board holder
    engine::Ref<engine::GameObject> _levelpanel;    // not read
    engine::Ref<engine::GameObject> _rewardedPanel; // not read
    std::string privacyUrl = "https://bistro.example/privacy";
    std::string moreGamesUrl = "https://bistro.example/more-games";
    bool sceneLoaded = false;     // the halfway step has run
    bool sceneLoadStatus = false; // Play was pressed

    void Awake() override;

    void loadScene();
    void OnBack();
    void OnPrivacy();
    void onMoreGames();
    void BackFromGamePlay();
    void RestartGame() {}

    engine::Routine fillLoaderBar();
    engine::Routine LoadSceneAsyncronized();
    engine::Routine moveBackground();
};
