/*
 * Tests the start menu: the loading bar that brings up Play, Play and the back button swapping the
 * overlay, the two link buttons, and the button that loads the game scene. MakeMenu builds the
 * objects in code, connects them to a sleeping MenuHandler and wakes it; running frames then fills
 * the bar, and presses drive the rest. The fixture's pointers are set by MakeMenu and are null
 * before it. The scene test leaves MakeMenu out and registers scene builders of its own.
 */
#include "services/Menu/MenuHandler.h"

#include "engine/platform/Application.h"
#include "engine/platform/LinkOpener.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "services/AdsScripts/BannerConroller.h"
#include "services/AdsScripts/BannerManager.h"
#include "services/Menu/MenuManager.h"
#include "tests/engine/UIFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Counts how often its object is switched on and off.
class EnableCounter : public engine::Behaviour {
    ENGINE_OBJECT(EnableCounter, engine::Behaviour)

public:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    int enables = 0;
    int disables = 0;
};
ENGINE_REGISTER(EnableCounter) {}

// The start menu built in code: the overlay canvas (loading panel, bar, Play, privacy, more
// games) over the board holder, and the back button outside the overlay.
class MenuHandlerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Collects the links that buttons open, so a test can read them and no browser is started.
        opener = std::make_shared<engine::RecordingLinkOpener>();
        engine::Application::SetLinkOpener(opener);
    }

    MenuHandler& MakeMenu() {
        engine::Canvas& main = MakeCanvas("MenuUI");
        field = &MakeRect(main, "Field", 0, 400, 900, 900).gameObject();
        back = &MakeButton(main, "BackButton");
        engine::Canvas& overlayCanvas = MakeCanvas("MenuOverlay");
        overlay = &overlayCanvas.gameObject();
        loading = &MakeRect(overlayCanvas, "LoadingPanel", 0, 1000, 1080, 100).gameObject();
        // The panel is already active, so adding the counter counts one enable at once. Showing an
        // active panel again changes nothing and is not counted.
        loadingCounter = &loading->AddComponent<EnableCounter>();
        bar = &MakeImage(overlayCanvas, "LoadingBar", 100, 900, 800, 60);
        // The fill amount shows just on an image of the filled type; the bar starts empty at 0.
        bar->SetType(engine::ImageType::Filled);
        bar->SetFillMethod(engine::FillMethod::Horizontal);
        bar->SetFillAmount(0.0f);
        play = &MakeButton(overlayCanvas, "Play");
        // Play starts hidden, since the tests take its appearance as the sign that loading is
        // over.
        play->gameObject().SetActive(false);
        privacy = &MakeButton(overlayCanvas, "Privacy");
        more = &MakeButton(overlayCanvas, "MoreGames");

        engine::GameObject& go = engine::GameObject::Create("Menu");
        // The handler must not wake before its fields are set, so the object stays off until the
        // wiring below is done.
        go.SetActive(false);
        MenuHandler& menu = go.AddComponent<MenuHandler>();
        menu.loadingPanel = loading;
        menu.LoadingBar = bar;
        menu.btnPlay = play;
        menu.privacy = privacy;
        menu.moreGames = more;
        menu.backBtn = back;
        menu._canvas = overlay;
        menu._field = field;
        go.SetActive(true);
        return menu;
    }
    engine::Button& MakeButton(engine::Component& parent, const std::string& name) {
        engine::Image& image = MakeImage(parent, name, 100, 100, 300, 120);
        return image.gameObject().AddComponent<engine::Button>();
    }

    // Shared with the application, which holds the same object as its link opener.
    std::shared_ptr<engine::RecordingLinkOpener> opener;
    engine::GameObject* field = nullptr;
    engine::GameObject* overlay = nullptr;
    engine::GameObject* loading = nullptr;
    EnableCounter* loadingCounter = nullptr;
    engine::Image* bar = nullptr;
    engine::Button* play = nullptr;
    engine::Button* privacy = nullptr;
    engine::Button* more = nullptr;
    engine::Button* back = nullptr;
};

TEST_F(MenuHandlerTest, PlayStaysHiddenUntilTheBarIsFullAndTheHalfwayStepRunsOnce) {
    MenuHandler& menu = MakeMenu();
    int frames = 0;
    // The limit of 200 ends the loop if Play never appears; the upper bound below then fails the
    // test.
    while (!play->gameObject().activeSelf() && frames < 200) {
        // Compared before each frame, so the flag has to change in the same frame in which the bar
        // reaches one half.
        EXPECT_EQ(menu.sceneLoaded, bar->fillAmount() >= 0.5f) << "fill " << bar->fillAmount();
        RunFrames(1);
        ++frames;
    }
    // The bar needs about 100 frames, or close to 0.01 per frame. The small range leaves room for
    // rounding when such steps are added up.
    EXPECT_GE(frames, 99);
    EXPECT_LE(frames, 102);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_TRUE(menu.sceneLoaded);
    EXPECT_FALSE(loading->activeSelf());
    // Further frames after the end would show a halfway step that runs again, through extra counts
    // on the panel.
    RunFrames(10);
    // The halfway step switched the (shown) panel on and off once; the end found it off.
    EXPECT_EQ(loadingCounter->enables, 1);
    EXPECT_EQ(loadingCounter->disables, 1);
}

TEST_F(MenuHandlerTest, PlayWithoutABannerControllerLogsAndStillHidesTheOverlayAndBackBringsItBack) {
    MenuHandler& menu = MakeMenu();
    // More than the 102 frames that loading may take, so Play is certain to be there.
    RunFrames(110);
    ASSERT_TRUE(play->gameObject().activeSelf());
    ASSERT_TRUE(play->Press());
    EXPECT_TRUE(log.Contains("Banner Not found"));
    EXPECT_TRUE(menu.sceneLoadStatus);
    // Play switches itself off when pressed, and the back button has to enable it again along with
    // the overlay.
    EXPECT_FALSE(play->interactable());
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FALSE(field->activeSelf());

    ASSERT_TRUE(back->Press());
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(play->interactable());
    EXPECT_FALSE(field->activeSelf()); // the board holder stays hidden
}

TEST_F(MenuHandlerTest, PlayWithABannerControllerTakesThePlaceholderAway) {
    MakeMenu();
    // The banner objects are made after the menu has woken, so the menu cannot rely on finding
    // them at that moment.
    engine::Canvas& banners = MakeCanvas("Banners");
    engine::Image& placeholder = MakeImage(banners, "Banner1", 0, 0, 1080, 150);
    BannerConroller& controller = banners.gameObject().AddComponent<BannerConroller>();
    // The controller is given the rect, while the check below looks at the image on the same
    // object. That image is disabled.
    controller.Banner1 = placeholder.gameObject().GetComponent<engine::RectTransform>();
    banners.gameObject().AddComponent<BannerManager>()._bannerController = &controller;
    RunFrames(110);
    play->Press();
    EXPECT_FALSE(log.Contains("Banner Not found"));
    EXPECT_FALSE(placeholder.enabled());
    EXPECT_TRUE(controller.adsRequested); // no ad manager here: asked of nobody, and nothing breaks
}

TEST_F(MenuHandlerTest, PrivacyAndMoreGamesOpenTheirPages) {
    MakeMenu();
    privacy->Press();
    more->Press();
    // Stops here if a link is missing, because the lines below read both entries by index.
    ASSERT_EQ(opener->Links().size(), 2u);
    EXPECT_EQ(opener->Links()[0], "https://bistro.example/privacy");
    EXPECT_EQ(opener->Links()[1], "https://bistro.example/more-games");
}

TEST_F(MenuHandlerTest, TheStartButtonLoadsTheMatchThreeScene) {
    engine::SceneManager::SetBuildList({"Menu", "Game 1"});
    // The builder runs when the scene is loaded, so the button is created as part of that scene
    // and not beforehand.
    engine::SceneManager::RegisterBuilder("Menu", [this](engine::Scene&) {
        engine::Button& start = MakeButton(MakeCanvas("MenuUI"), "StartButton");
        start.gameObject().AddComponent<MenuManager>().btnPlay = &start;
    });
    // An empty scene is enough, since the test checks the name of the active scene and nothing
    // inside it.
    engine::SceneManager::RegisterBuilder("Game 1", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Menu");
    RunFrames(2);
    // Found by name because the button was created inside the builder, out of this test's reach.
    engine::GameObject* start = engine::GameObject::Find("StartButton");
    ASSERT_NE(start, nullptr);
    start->GetComponent<engine::Button>()->Press();
    // The press asks for the new scene, and these frames give the load time to finish before the
    // name is read.
    RunFrames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Game 1");
}

} // namespace
