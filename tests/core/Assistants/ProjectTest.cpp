/*
 * Checks the state that Project components share through static members: the weak main reference,
 * the random seed, the game events and the update hook. Components are made on scene objects and
 * frames are run by the engine fixture, since the per-frame hook and destruction take effect
 * there. Because events and seed are static, several tests use them without creating a Project at
 * all. The last tests cover the item counter refreshes that a Project drops when it goes away, and
 * the store links built for each platform.
 */
#include "core/Assistants/Project.h"

#include "engine/EngineFixture.h"
#include "engine/base/Random.h"
#include "engine/platform/Application.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/SceneManager.h"

#include "core/Assistants/ItemCountersHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;

namespace {

using ProjectTest = EngineTest;

TEST_F(ProjectTest, MainIsTheLastConstructedAndBothRunTheUpdateHook) {
    Project& first = GameObject::Create("First").AddComponent<Project>();
    Project& second = GameObject::Create("Second").AddComponent<Project>();
    EXPECT_EQ(Project::main.Get(), &second);

    int calls = 0;
    Project::update.Add([&calls] { ++calls; });
    // Two live components times three frames gives the six calls expected below.
    RunFrames(3);
    EXPECT_EQ(calls, 6) << "every Project raises the hook every frame";

    // The object is gone once a frame has run, so the references are checked after that frame. The
    // first Project is still alive, yet main stays empty because it only ever pointed at the
    // second.
    engine::Destroy(second.gameObject());
    RunFrames(1);
    EXPECT_FALSE(Project::main.IsValid()) << "main is weak: it is not handed back to the first";
    EXPECT_TRUE(engine::Ref<Project>(first).IsValid());
}

TEST_F(ProjectTest, SettingsStartAtTheirDefaultsAndTheSeedIsDrawn) {
    // This must be read before a Project is added, since creating one draws a new seed.
    EXPECT_EQ(Project::randomSeed, 0);
    engine::Random::InitState(3);
    const Project& project = GameObject::Create("Project").AddComponent<Project>();
    EXPECT_FLOAT_EQ(project.chip_acceleration, 20.0f);
    EXPECT_FLOAT_EQ(project.chip_max_velocity, 17.0f);
    EXPECT_FLOAT_EQ(project.chip_start_velosity, 4.0f);
    EXPECT_FLOAT_EQ(project.explosion_multiplier, 1.0f);
    EXPECT_FLOAT_EQ(project.slot_offset, 0.7f);
    EXPECT_EQ(project.refilling_time, 30);
    EXPECT_FLOAT_EQ(project.music_volume_max, 0.4f);
    EXPECT_EQ(project.iosAppID, "");

    const int seed = Project::randomSeed;
    // Setting the same state again replays the generator, so its first number must equal the seed
    // drawn at creation. Another draw made before the seed during creation would break this match.
    engine::Random::InitState(3);
    EXPECT_EQ(engine::Random::Range(9, 999), seed) << "drawn from the engine's generator when created";
    // The upper bound 999 is exclusive, so the seed lies in 9 to 998; many draws make a value
    // outside that range likely to show.
    for (int i = 0; i < 500; ++i) {
        Project::RefreshRandomSeed();
        ASSERT_GE(Project::randomSeed, 9);
        ASSERT_LE(Project::randomSeed, 998);
    }
}

TEST_F(ProjectTest, ClearDelegatesEmptiesEveryGameEventButNotTheUpdateHook) {
    std::vector<std::string> calls;
    Project::onLevelStart.Add([&calls] { calls.push_back("start"); });
    Project::onPlayingModeChanged.Add(
        [&calls](PlayingMode mode) { calls.push_back(kPlayingModeTable.ToString(mode)); });
    // The handler records the size of the stack, so raising with an empty list still leaves a
    // trace, "stack 0".
    Project::onReleaseStack.Add([&calls](const std::vector<engine::Ref<Slot>>& stack) {
        calls.push_back("stack " + std::to_string(stack.size()));
    });
    Project::update.Add([&calls] { calls.push_back("update"); });

    // The update hook is left out of this first round, and with no Project in the scene nothing
    // else raises it.
    Project::onLevelStart.Raise();
    Project::onPlayingModeChanged.Raise(PlayingMode::Gravity);
    Project::onReleaseStack.Raise({});
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "Gravity", "stack 0"}));

    Project::ClearDelegates();
    calls.clear();
    Project::onLevelStart.Raise();
    Project::onPlayingModeChanged.Raise(PlayingMode::Wait);
    Project::onReleaseStack.Raise({});
    // Raised by hand to show that its handler outlived the clearing; the three events before it
    // now reach nobody.
    Project::update.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"update"}));
    // The counts are unsigned, so their sum is zero only if each one is. These events had no
    // handlers added here.
    EXPECT_EQ(Project::onLevelEnd.Count() + Project::onSwapSuccess.Count() + Project::onHitSolution.Count(), 0u);
}

TEST_F(ProjectTest, ClearDelegatesDuringARaiseChangesOnlyLaterRaises) {
    std::vector<std::string> calls;
    // The first handler clears the list it is being called from. The second still runs in this
    // raise, and the next raise adds nothing, so the size stays at two.
    Project::onLevelEnd.Add([&calls] {
        calls.push_back("first");
        Project::ClearDelegates();
    });
    Project::onLevelEnd.Add([&calls] { calls.push_back("second"); });
    Project::onLevelEnd.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "the raise keeps its snapshot";
    Project::onLevelEnd.Raise();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ProjectTest, GoingAwayDropsTheItemCounterRefreshes) {
    int refreshes = 0;
    ItemCountersHook::RefreshAll(); // nothing registered: nothing happens
    // The refresh is registered before the Project exists, which shows that creating a Project
    // keeps it and only its destruction drops it.
    ItemCountersHook::refresh().Add([&refreshes] { ++refreshes; });
    GameObject& object = GameObject::Create("Project");
    object.AddComponent<Project>();
    ItemCountersHook::RefreshAll();
    EXPECT_EQ(refreshes, 1);

    engine::Destroy(object);
    // The frame lets the destruction happen; without it the refresh could still be registered in
    // the next call.
    RunFrames(1);
    ItemCountersHook::RefreshAll();
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ProjectTest, StoreLinksFollowThePlatform) {
    Project& project = GameObject::Create("Project").AddComponent<Project>();
    // Only the iOS link uses this id; the Android link is built from the package name passed in.
    project.iosAppID = "123456";
    using P = engine::PlatformKind;
    EXPECT_EQ(project.internalAppLink(P::Android, "com.tavrik.bistro"), "market://details?id=com.tavrik.bistro");
    EXPECT_EQ(project.internalAppLink(P::Ios, "com.tavrik.bistro"), "itms-apps://itunes.apple.com/app/id123456");
    EXPECT_EQ(project.internalAppLink(P::Desktop, "com.tavrik.bistro"), Project::kFallbackStoreLink);
    EXPECT_EQ(Project::storeAppLink(P::Android, "com.tavrik.bistro"),
              "https://play.google.com/store/apps/details?id=com.tavrik.bistro");
    // The static call has no Project to take an iOS id from, so it gives the fallback.
    EXPECT_EQ(Project::storeAppLink(P::Ios, "x"), Project::kFallbackStoreLink);
    // The separators are percent-encoded: & becomes %26, = becomes %3D and the space %20, so the
    // whole text stays one id value.
    EXPECT_EQ(project.internalAppLink(P::Android, "a&b=c d"), "market://details?id=a%26b%3Dc%20d")
        << "the id cannot add query parts";

    // The running platform and the application's own identifier.
    engine::Application::SetPlatform(P::Android);
    EXPECT_EQ(project.internalAppLink(), "market://details?id=" + engine::Application::identifier());
    EXPECT_EQ(Project::storeAppLink(), Project::storeAppLink(P::Android, engine::Application::identifier()));
    // The platform is global, so the call without arguments follows the change at once.
    engine::Application::SetPlatform(P::Desktop);
    EXPECT_EQ(project.internalAppLink(), Project::kFallbackStoreLink);
}

} // namespace
