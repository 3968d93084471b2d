/*
 * Plays cut scenes and checks how long their commands hold, what they change and how the player
 * ends. Many of the scenes finish by destroying "Bob", so the moment he disappears shows when the
 * commands before that were over. The set-up writes the scenes before it makes the controller,
 * then adds the screen and the camera that some commands need. A running player appears in the
 * controller's RunningPlayers with its command index and last report, and leaves that list when it
 * ends.
 */
#include "engine/data/StreamingAssets.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/ui/InputField.h"

#include "core/DebugPanel/DebugPanel.h"
#include "story/Characters/CharacterController.h"
#include "story/Characters/LookAt.h"
#include "story/Controller/CutSceneInterpreter.h"
#include "story/Controller/GameFlowManager.h"
#include "story/StoryFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace story_test;

json Command(const std::string& name, json parameters = json::object()) {
    return {{"id", 1}, {"commandName", name}, {"requirements", json::array()}, {"parameters", std::move(parameters)}};
}

// All scenes share id 1; the tests start them by name, so the names must differ.
json Scene(const std::string& name, std::vector<json> commands) {
    return {{"id", 1}, {"name", name}, {"status", ""}, {"data", std::move(commands)}};
}

const json kDestroyBob = Command("CharacterDestroy", {{"CharacterName", "Bob"}});

// A story whose cut scenes each end by destroying "Bob", a controller, a screen with the
// interval card and the name entry, a camera, and "Bob" (a character with a look-at).
class CutScenePlayerTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        UserDataHandler::Unload();
        json story = Story({Quest(1, 1, {Task(10, 1, 5)})});
        // Numbers are written as strings, as in "0.5". "ItemWaitX" and "ItemNoWait" differ only in
        // the ParellelWalk key, which makes the scene wait for the item's animation. "Broken"
        // leaves out a required parameter in its second command. "Look" and "Bundle" have no
        // destroy step, because their tests read what the scene leaves behind.
        story["Cutscenes"] = json::array({
            Scene("Wait", {Command("CutsceneWait", {{"Duration", "0.5"}}), kDestroyBob}),
            Scene("ItemWaitX",
                  {Command("AnimateItem", {{"ItemId", "Shine"}, {"AnimationName", "Shine"}, {"ParellelWalk", "x"}}),
                   kDestroyBob}),
            Scene("ItemNoWait",
                  {Command("AnimateItem", {{"ItemId", "Shine"}, {"AnimationName", "Shine"}}), kDestroyBob}),
            Scene("Serving", {Command("CharacterPlayAnimation",
                                      {{"Duration", "1"}, {"AnimationName", "SERVING"}, {"CharacterName", "Bob"}}),
                              kDestroyBob}),
            Scene("Look", {Command("CharacterLookAt", {{"LocatorName", "camera"}, {"CharacterName", "Bob"}})}),
            Scene("Shake", {Command("CameraShake", {{"Duration", "1"}}), kDestroyBob}),
            Scene("Broken", {Command("CutsceneWait", {{"Duration", "0"}}),
                             Command("AnimateItem", {{"ItemId", "Shine"}}), kDestroyBob}),
            Scene("Later", {Command("SomeTimeLaterTransition"), kDestroyBob}),
            Scene("Name", {Command("PlayerNameEnter"), kDestroyBob}),
            Scene("Bundle", {Command("CharacterCreateAndSet", {{"CharacterName", "Mira"}, {"RotationY", "x"}}),
                             Command("CharacterCreateAndSet", {{"CharacterName", "MIRA"}})}),
            Scene("Make", {Command("CharacterCreateAndSet", {{"CharacterName", "Ghost"}}),
                           Command("CharacterCreateAndSet", {{"CharacterName", "../mira"}}), kDestroyBob}),
        });
        WriteStory(story);
        controller = engine::Ref<GameFlowManager>(MakeController());
        UIManager& made = MakeScreen();
        ui = engine::Ref<UIManager>(made);
        engine::GameObject& card = MakePanel("IntervalUI", made.transform());
        made.IntervalUI = engine::Ref<engine::GameObject>(card);
        made.IntervalText = engine::Ref<engine::Text>(MakeText("IntervalText", card.transform()));
        engine::GameObject& entry = MakePanel("EnterNamePopUp", made.transform());
        made.EnterNamePopUp = engine::Ref<engine::GameObject>(entry);
        entry.AddComponent<engine::InputField>();
        engine::GameObject& eye = engine::GameObject::Create("Main Camera");
        eye.AddComponent<engine::Camera>();
        // Marks it as the main camera, which the look-at command and its test use.
        eye.tag = "MainCamera";
        RunFrames(2);
    }

    /// "Bob", made again for each case.
    engine::Ref<engine::GameObject> MakeBob() {
        engine::GameObject& bob = engine::GameObject::Create("Bob");
        engine::GameObject& head = engine::GameObject::Create("Head", bob.transform());
        bob.AddComponent<CharacterController>();
        LookAt& look = bob.AddComponent<LookAt>();
        // Set before the frame below runs, because a look-at that starts without a head disables
        // itself.
        look.head = engine::Ref<engine::Transform>(head.transform());
        RunFrames(1);
        return engine::Ref<engine::GameObject>(bob);
    }

    /// Real seconds from the start of `scene` until `bob` is gone; none after `limit`.
    std::optional<float> SecondsUntilGone(const std::string& scene, bool fastForward,
                                          const engine::Ref<engine::GameObject>& bob, float limit = 8.0f) {
        // Measured in real time, so that a changed time scale shows up in the result.
        const float start = engine::Time::realtimeSinceStartup();
        controller->StartCutScenePlayer(scene, fastForward);
        while (engine::Time::realtimeSinceStartup() - start < limit) {
            // Checked before stepping, so a scene that destroys him within the start call gives
            // about 0 s. The reference turns null once the object is gone.
            if (!bob.Get())
                return engine::Time::realtimeSinceStartup() - start;
            engine::Runtime::Step();
        }
        return std::nullopt;
    }

    engine::Ref<GameFlowManager> controller;
    engine::Ref<UIManager> ui;
};

TEST_F(CutScenePlayerTest, CommandsWaitAsTheirTableSays) {
    struct Case {
        const char* scene;
        bool fastForward;
        float timeScale;
        float seconds; // real time until the command after the timed one has run
    };
    // SERVING lasts its own 2.23 s although the command asks for a Duration of 1, and it runs on
    // game time: at half speed it takes 2.23 / 0.5 = 4.46 s of real time. Fast forward skips the
    // wait in all three scenes tried with it. The camera shake does not hold the scene, in spite
    // of its Duration.
    const Case cases[] = {
        {"Wait", false, 1.0f, 0.5f},     {"Wait", true, 1.0f, 0.0f},        {"ItemWaitX", false, 1.0f, 2.0f},
        {"ItemWaitX", true, 1.0f, 0.0f}, {"ItemNoWait", false, 1.0f, 0.0f}, {"Serving", false, 1.0f, 2.23f},
        {"Serving", false, 0.5f, 4.46f}, {"Serving", true, 1.0f, 0.0f},     {"Shake", false, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.fastForward ? " ff" : "") + " at " + std::to_string(c.timeScale));
        engine::Time::SetTimeScale(c.timeScale);
        const engine::Ref<engine::GameObject> bob = MakeBob();
        const std::optional<float> gone = SecondsUntilGone(c.scene, c.fastForward, bob);
        ASSERT_TRUE(gone.has_value()) << "Bob was never destroyed";
        EXPECT_NEAR(*gone, c.seconds, 0.1f);
        // The player lives a few frames longer than its last command, since it still has to call
        // OnDone and give its last report.
        RunFrames(3);
        EXPECT_TRUE(controller->RunningPlayers().empty()) << "the player ended";
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(CutScenePlayerTest, AnimationWaitAtTimeScaleZeroLastsItsGameTime) {
    const engine::Ref<engine::GameObject> bob = MakeBob();
    // At scale 0 no game time passes, so 5 s of real time use up nothing of the 2.23 s. After
    // that, 2.1 s fall short of it and 2.4 s exceed it.
    engine::Time::SetTimeScale(0.0f);
    controller->StartCutScenePlayer("Serving", false);
    RunFor(5.0f);
    EXPECT_TRUE(bob.Get()) << "holds while paused";
    engine::Time::SetTimeScale(1.0f);
    RunFor(2.1f);
    EXPECT_TRUE(bob.Get());
    RunFor(0.3f);
    EXPECT_FALSE(bob.Get()) << "ends after 2.23 s of game time";
}

TEST_F(CutScenePlayerTest, EachStepReportsBusyThenALastFalse) {
    const engine::Ref<engine::GameObject> bob = MakeBob();
    controller->StartCutScenePlayer("Shake", false);
    std::vector<double> reports;
    std::vector<std::string> commands;
    // Each turn reads the player before the frame that moves it on, and the limit of 10 ends the
    // loop if the player never does.
    for (int frame = 0; frame < 10 && !controller->RunningPlayers().empty(); ++frame) {
        const GameFlowManager::PlayerRun run = controller->RunningPlayers().front();
        reports.push_back(run.lastReport);
        commands.push_back(std::to_string(run.commandIndex) + " " + run.command);
        RunFrames(1);
    }
    // Each command: its last (false) step; then true once after OnDone, then false.
    EXPECT_EQ(reports, (std::vector<double>{1, 1, 1, 0}));
    // The index stays on the last command during the two closing reports, so "1 CharacterDestroy"
    // appears three times.
    EXPECT_EQ(commands, (std::vector<std::string>{"0 CameraShake", "1 CharacterDestroy", "1 CharacterDestroy",
                                                  "1 CharacterDestroy"}));
    EXPECT_FALSE(bob.Get());

    // An unknown scene still gets a player, which is gone a frame later.
    controller->StartCutScenePlayer("NoSuchScene", false);
    ASSERT_EQ(controller->RunningPlayers().size(), 1u);
    EXPECT_EQ(controller->RunningPlayers()[0].lastReport, 0.0) << "an unknown id reports false once";
    RunFrames(1);
    EXPECT_TRUE(controller->RunningPlayers().empty());
}

TEST_F(CutScenePlayerTest, LookAtCameraTurnsTheCharacterAndIsCleared) {
    const engine::Ref<engine::GameObject> bob = MakeBob();
    controller->StartCutScenePlayer("Look", false);
    // No frame runs in between: the start call itself carries out the first command, so the turn,
    // the look target and the queue entry can be read at once.
    EXPECT_NEAR(bob->transform().eulerAngles().y, CutSceneInterpreter::kLookAtCameraYaw, 1e-3f);
    LookAt* look = bob->GetComponent<LookAt>();
    EXPECT_TRUE(look->looking);
    EXPECT_EQ(look->lookAtTransform.Get(), &engine::Camera::main()->transform());
    ASSERT_EQ(controller->lookAtQuoue.size(), 1u);
    controller->ClearAllLookAT();
    EXPECT_TRUE(controller->lookAtQuoue.empty());
    EXPECT_EQ(look->lookAtTransform.Get(), nullptr);
}

TEST_F(CutScenePlayerTest, MissingRequiredParameterEndsThePlayerWithoutOnDone) {
    const engine::Ref<engine::GameObject> bob = MakeBob();
    bool done = false;
    // Started directly as a coroutine to pass in a callback, which shows that a player stopped by
    // a missing parameter does not call it.
    controller->StartCoroutine(controller->CutScenePlayer(
        "Broken", [&done] { done = true; }, false));
    RunFrames(5);
    EXPECT_FALSE(done);
    EXPECT_TRUE(bob.Get()) << "the commands after it do not run";
    // Commands count from 0, so command 1 is the second one, after the wait of 0 s.
    EXPECT_TRUE(log.Contains("CutScenePlayer: cut scene \"Broken\", command 1 \"AnimateItem\": the required parameter "
                             "\"AnimationName\" is missing"));
    ASSERT_EQ(controller->cutSceneFailures.size(), 1u);
}

TEST_F(CutScenePlayerTest, IntervalCardAndNameEntryHoldTheScene) {
    const engine::Ref<engine::GameObject> bob = MakeBob();
    controller->StartCutScenePlayer("Later", false);
    // Both commands hold until something outside the scene ends them: hiding the card here,
    // submitting a name further down. The ten frames show that the scene does not simply run on.
    RunFrames(10);
    EXPECT_TRUE(Shown(ui->IntervalUI));
    EXPECT_EQ(ui->IntervalText->text(), "Some Time Later");
    EXPECT_TRUE(bob.Get());
    ui->IntervalUI->SetActive(false);
    RunFrames(3);
    EXPECT_FALSE(bob.Get());

    const engine::Ref<engine::GameObject> again = MakeBob();
    controller->StartCutScenePlayer("Name", false);
    RunFrames(10);
    EXPECT_TRUE(Shown(ui->EnterNamePopUp));
    EXPECT_TRUE(again.Get());
    ui->EnterNamePopUp->GetComponent<engine::InputField>()->SetText("Zoë");
    ui->SubmitPlayerName();
    RunFrames(3);
    EXPECT_FALSE(again.Get());
    EXPECT_EQ(GameFlowManager::GetPlayerName(), "Zoë");
}

TEST_F(CutScenePlayerTest, MissingOrUnsafeBundleNamesMakeNoCharacter) {
    const engine::Ref<engine::GameObject> bob = MakeBob();
    controller->StartCutScenePlayer("Make", false);
    RunFrames(6);
    EXPECT_FALSE(bob.Get()) << "the scene goes on";
    EXPECT_TRUE(controller->CharactersOnScene.empty());
    EXPECT_TRUE(controller->LoadedBundles.empty());
    // "Ghost" has no bundle and logs one error. "../mira" logs two, one for the refused name and
    // one for not being loaded. Neither stops the scene, which goes on to destroy Bob.
    EXPECT_EQ(log.Count(engine::LogType::Error), 3) << "two not loaded, one refused name";
    EXPECT_TRUE(log.Contains(CutSceneInterpreter::kNotLoaded));
    EXPECT_EQ(CutSceneInterpreter::CharacterPath2("a/b"), "");
}

// A character is made once from its bundle, named as the cut scene names it; the bundle stays in
// `LoadedBundles` until `ClearBundles`, which leaves the character made from it alone.
TEST_F(CutScenePlayerTest, CharacterComesFromItsBundleOnce) {
    // The bundle's file name is lower case, while the scene asks for "Mira" and then "MIRA". The
    // second request finds the character already there, so only one is made. The first request's
    // RotationY of "x" is not a number, yet no error is logged for it.
    assets.Write("StreamingAssets/desktop/characters/mira",
                 R"({"bundle": "mira", "assets": {"mira": {"name": "mira", "children": [{"name": "Head"}]}}})");
    engine::StreamingAssets::SetRoot(assets.Path());
    controller->StartCutScenePlayer("Bundle", false);
    RunFrames(6);
    EXPECT_TRUE(controller->RunningPlayers().empty());
    ASSERT_EQ(controller->CharactersOnScene.size(), 1u);
    engine::GameObject* mira = controller->GetCharacter("mIRA");
    ASSERT_NE(mira, nullptr);
    // The object takes the spelling of the first command, not the "mira" inside the bundle, and
    // the bundle is filed under that same spelling.
    EXPECT_EQ(mira->GetName(), "Mira");
    EXPECT_EQ(mira->transform().childCount(), 1);
    EXPECT_EQ(controller->LoadedBundles.count("Mira"), 1u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);

    controller->ClearBundles();
    EXPECT_TRUE(controller->LoadedBundles.empty());
    EXPECT_NE(controller->GetCharacter("Mira"), nullptr);
    // The root is set through a static call, so this test's folder would otherwise stay in force
    // after it.
    engine::StreamingAssets::SetRoot({});
}

// The player of a given cut scene steps at the end of each frame without FastForward and runs
// `OnDone` after the last command, one frame before it ends.
TEST_F(CutScenePlayerTest, GivenCutScenePlaysWithoutFastForward) {
    const engine::Ref<engine::GameObject> bob = MakeBob();
    const std::optional<ZLTData::Cutscene> scene = controller->GetCutScene("Wait");
    ASSERT_TRUE(scene.has_value());
    int done = 0;
    const float start = engine::Time::realtimeSinceStartup();
    // This form takes the scene itself and a task instead of a name, and the handle tells when the
    // coroutine has ended.
    const engine::RoutineHandle run =
        controller->StartCoroutine(controller->CutScenePlayer(*scene, ZLTData::Final::Task{}, [&done] { ++done; }));
    while (bob.Get() && engine::Time::realtimeSinceStartup() - start < 2.0f)
        engine::Runtime::Step();
    EXPECT_NEAR(engine::Time::realtimeSinceStartup() - start, 0.5f, 0.1f) << "the wait was not skipped";
    // Two frames after Bob is gone the callback has run exactly once; the player needs one more
    // frame to end.
    RunFrames(2);
    EXPECT_EQ(done, 1);
    RunFrames(1);
    EXPECT_FALSE(run.IsRunning());
}

// Development builds start every cut scene, with and without FastForward, from the console.
TEST_F(CutScenePlayerTest, ConsoleStartsEachCutScene) {
    if (!DebugPanel::kDevelopmentBuild)
        GTEST_SKIP() << "the starts exist in development builds only";
    const engine::Ref<engine::GameObject> bob = MakeBob();
    // The trailing "ff" asks for fast forward, so the 0.5 s wait is skipped and two frames are
    // enough.
    ASSERT_TRUE(DebugPanel::RunCommand("story cutscene Wait ff"));
    ASSERT_EQ(controller->RunningPlayers().size(), 1u);
    EXPECT_EQ(controller->RunningPlayers()[0].id, "Wait");
    RunFrames(2);
    EXPECT_FALSE(bob.Get()) << "FastForward: no wait";
    EXPECT_TRUE(DebugPanel::RunCommand("story cutscene Later"));
    // The console command fails for an unknown scene, whereas StartCutScenePlayer takes one and
    // gives it a short-lived player.
    EXPECT_FALSE(DebugPanel::RunCommand("story cutscene Nothing"));
}

} // namespace
