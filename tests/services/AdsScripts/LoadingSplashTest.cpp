/*
 * Starts a two-scene build in which a splash holds back the second scene until the manager's
 * launch is over. The objects come from scene builders, so each load of "Launch" makes a new
 * splash and, if withManager is set, another manager. The tests step frames and look at the active
 * scene for a first launch, a second visit and a launch without a manager.
 */
#include "services/AdsScripts/LoadingSplash.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "tests/services/AdsScripts/AdsFixture.h"

#include <gtest/gtest.h>

namespace {

class LoadingSplashTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        engine::SceneManager::SetBuildList({"Launch", "Next"});
        // The builder runs when the scene is loaded, not here, so a test can still change
        // withManager after SetUp.
        engine::SceneManager::RegisterBuilder("Launch", [this](engine::Scene&) {
            if (withManager)
                MakeManager();
            engine::GameObject::Create("Splash").AddComponent<LoadingSplash>().loadscene = "Next";
        });
        engine::SceneManager::RegisterBuilder("Next", [](engine::Scene&) { engine::GameObject::Create("Story"); });
    }

    // Looked up anew on each call, because the splash goes away with its scene; null when there is
    // none.
    static LoadingSplash* Splash() {
        engine::GameObject* go = engine::GameObject::Find("Splash");
        return go ? go->GetComponent<LoadingSplash>() : nullptr;
    }

    bool withManager = true;
};

TEST_F(LoadingSplashTest, HoldsTheNextSceneUntilTheStartUpPhaseIsOver) {
    engine::SceneManager::LoadScene("Launch");
    RunFrames(2);
    AdsManagerAdmob* manager = AdsManagerAdmob::Instance.Get();
    ASSERT_NE(manager, nullptr);
    int heldFrames = 0;
    // The limit of 600 frames ends the loop if the gate stays shut, and the check for "Next" below
    // then fails.
    while (!manager->OpenAppShownInSession && heldFrames < 600) {
        ASSERT_NE(Splash(), nullptr);
        EXPECT_TRUE(Splash()->IsHolding());
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Launch");
        RunFrames(1);
        ++heldFrames;
    }
    EXPECT_GT(heldFrames, 2); // held through the fetch, the start-up and the app-open ad
    RunFrames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Next");
    EXPECT_EQ(AdsManagerAdmob::Instance.Get(), manager); // the manager survived the load
    EXPECT_TRUE(log.Contains("LoadingSplash: releasing 'Next'"));
}

TEST_F(LoadingSplashTest, TheLaunchSceneLoadedAgainLeavesOneManagerAndReleasesAtOnce) {
    engine::SceneManager::LoadScene("Launch");
    RunFrames(2);
    RunStartUp(*AdsManagerAdmob::Instance);
    RunFrames(3);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "Next");
    AdsManagerAdmob* first = AdsManagerAdmob::Instance.Get();

    // Index 0 is "Launch" in the build list, so the builder makes a second manager that has to
    // give way to the first.
    engine::SceneManager::LoadScene(0); // the story's reset
    RunFrames(1);
    EXPECT_EQ(AdsManagerAdmob::Instance.Get(), first);
    int managers = 0;
    // Goes through all loaded scenes, as the surviving manager need not be in the active one. A
    // duplicate that is already being destroyed can still be found there, so it is left out of the
    // count.
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (engine::GameObject* root : scene->GetRootGameObjects())
            managers += root->GetComponent<AdsManagerAdmob>() && !root->IsDestroying() ? 1 : 0;
    EXPECT_EQ(managers, 1);
    ASSERT_NE(Splash(), nullptr);
    // The gate is still open from the first launch, so one frame is enough for the new splash to
    // let go.
    EXPECT_TRUE(Splash()->released());
    RunFrames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Next");
}

TEST_F(LoadingSplashTest, WithoutAManagerTheSplashReleasesAtOnceWithAWarning) {
    withManager = false;
    engine::SceneManager::LoadScene("Launch");
    RunFrames(1);
    ASSERT_NE(Splash(), nullptr);
    EXPECT_TRUE(Splash()->released());
    EXPECT_TRUE(log.Contains("LoadingSplash: no ad manager"));
    RunFrames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Next");
}

} // namespace
