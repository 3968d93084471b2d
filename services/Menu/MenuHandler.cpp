/*
 * Runs the start overlay. Awake starts the loading bar and wires the four buttons; when the bar
 * ends, Play is revealed, and from then on loadScene and OnBack hide and show the overlay. The bar
 * is a coroutine that advances one step per yield and shares sceneLoaded with Awake, so that its
 * halfway step runs once per filling.
 */
#include "services/Menu/MenuHandler.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/data/FieldCodec.h"
#include "engine/platform/Application.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "services/AdsScripts/BannerConroller.h"
#include "services/AdsScripts/BannerManager.h"
#include "services/AdsScripts/PanelControls.h"

ENGINE_REGISTER(MenuHandler) {
    type.Field("loadingPanel", &MenuHandler::loadingPanel)
        .Field("LoadingBar", &MenuHandler::LoadingBar)
        .Field("btnPlay", &MenuHandler::btnPlay)
        .Field("privacy", &MenuHandler::privacy)
        .Field("moreGames", &MenuHandler::moreGames)
        .Field("backBtn", &MenuHandler::backBtn)
        .Field("bg", &MenuHandler::bg)
        .Field("_canvas", &MenuHandler::_canvas)
        .Field("_field", &MenuHandler::_field)
        .Field("_levelpanel", &MenuHandler::_levelpanel)
        .Field("_rewardedPanel", &MenuHandler::_rewardedPanel)
        .Field("privacyUrl", &MenuHandler::privacyUrl)
        .Field("moreGamesUrl", &MenuHandler::moreGamesUrl);
}

namespace {

// Skips a button that is not set. With replace, the listeners already on the button are dropped
// first and the method becomes the only one; without it they stay and run as well.
void Bind(const engine::Ref<engine::Button>& button, MenuHandler& owner, void (MenuHandler::*method)(), bool replace) {
    if (engine::Button* b = button.Get()) {
        if (replace)
            b->onClick.RemoveAll();
        b->onClick.Add(owner, method);
    }
}

using PanelControls::SetActive;

} // namespace

void MenuHandler::Awake() {
    // Must come before the coroutine starts, because fillLoaderBar reads the flag to decide
    // whether the halfway step is still due.
    sceneLoaded = false;
    StartCoroutine(fillLoaderBar());
    if (engine::RectTransform* background = bg.Get())
        background->SetAnchoredPosition({0.0f, 0.0f});
    Bind(btnPlay, *this, &MenuHandler::loadScene, false);
    Bind(privacy, *this, &MenuHandler::OnPrivacy, true);
    Bind(moreGames, *this, &MenuHandler::onMoreGames, false);
    Bind(backBtn, *this, &MenuHandler::OnBack, true);
}

engine::Routine MenuHandler::fillLoaderBar() {
    while (true) {
        // Looked up again on each turn, since the image may be gone after a yield. A missing bar
        // ends the loop at once, and Play is still revealed below.
        engine::Image* bar = LoadingBar.Get();
        if (!bar || bar->fillAmount() >= 1.0f)
            break;
        // At 0.01 per turn an empty bar needs about 100 turns to fill.
        bar->SetFillAmount(bar->fillAmount() + 0.01f);
        if (!sceneLoaded && bar->fillAmount() >= 0.5f) {
            // Set before the coroutine starts; otherwise each turn from 0.5 up to the end would
            // start another one.
            sceneLoaded = true;
            StartCoroutine(LoadSceneAsyncronized());
        }
        co_yield engine::Yield();
    }
    SetActive(loadingPanel, false);
    if (engine::Button* play = btnPlay.Get())
        play->gameObject().SetActive(true);
}

engine::Routine MenuHandler::LoadSceneAsyncronized() {
    co_yield engine::Yield();
    SetActive(loadingPanel, true);
    SetActive(loadingPanel, false);
}

void MenuHandler::loadScene() {
    BannerManager* banners = BannerManager::instance.Get();
    // Either link may be missing; then only the log line is written, and the overlay is hidden all
    // the same.
    BannerConroller* controller = banners ? banners->_bannerController.Get() : nullptr;
    if (controller) {
        controller->DisableImg(controller->Banner1.Get());
        controller->ShowAds();
    } else {
        engine::Log::Info("Banner Not found");
    }
    // Paired with OnBack, which makes Play interactable again when the overlay returns.
    if (engine::Button* play = btnPlay.Get())
        play->SetInteractable(false);
    sceneLoadStatus = true;
    SetActive(_canvas, false);
    SetActive(_field, false);
}

void MenuHandler::OnBack() {
    SetActive(_canvas, true);
    if (engine::Button* play = btnPlay.Get())
        play->SetInteractable(true);
}

void MenuHandler::OnPrivacy() { engine::Application::OpenURL(privacyUrl); }

void MenuHandler::onMoreGames() { engine::Application::OpenURL(moreGamesUrl); }

void MenuHandler::BackFromGamePlay() { engine::Application::Quit(); }

// Moves the background up by 1 per turn until its y reaches its own height: from 0 with a height
// of 3 it stops at 3, after three turns. The reference is read anew each turn, so a destroyed
// background ends the routine.
engine::Routine MenuHandler::moveBackground() {
    while (true) {
        engine::RectTransform* background = bg.Get();
        if (!background || background->anchoredPosition().y >= background->rect().height)
            break;
        const engine::Vector2 p = background->anchoredPosition();
        background->SetAnchoredPosition({p.x, p.y + 1.0f});
        engine::Log::Info(engine::FloatToString(p.y + 1.0f));
        co_yield engine::Yield();
    }
}
