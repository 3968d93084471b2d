/*
 * Tests the debug console as two layers: a static model of messages, categories and commands, and
 * a component that shows that model and limits when it accepts values. The first fixture makes a
 * bare console and checks the model alone; the second builds the full object tree and presses its
 * buttons. In both, settings and references are filled in while the object is detached, and adding
 * it to the scene wakes it. Messages and commands outlive a console, so some tests register before
 * one exists or destroy one and make another.
 */
#include "core/DebugPanel/DebugPanel.h"

#include "engine/EngineFixture.h"
#include "engine/TempFolder.h"
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Ref;

namespace {

// Gives the tests a console without any UI, which is enough to exercise the model, the log mirror
// and the removal rules.
class DebugPanelTest : public EngineTest {
protected:
    // A console awake in the scene, in any build unless `configure` limits it to debug mode;
    // `configure` sets its settings before it wakes.
    static DebugPanel* MakeConsole(const std::function<void(DebugPanel&)>& configure = {}) {
        // A detached object does not wake, which leaves time to change settings that are read on
        // waking.
        auto object = GameObject::CreateDetached("Console");
        DebugPanel& console = object->AddComponent<DebugPanel>();
        console.onlyInDebugMode = false;
        if (configure)
            configure(console);
        // Ownership moves to the scene here, and the console wakes.
        engine::SceneManager::GetActiveScene().AddRoot(std::move(object));
        // Read back through main rather than from the local reference, because a console limited
        // to debug mode may have removed itself on waking; the result is then null.
        return DebugPanel::main.Get();
    }
};

TEST_F(DebugPanelTest, ValuesAreKeyedByCategoryAndName) {
    // Log takes the name before the category, while DisplayText, FindMessage and IsVisible take
    // the category first.
    DebugPanel::Log("Score", "Session", "10"); // no console: nothing
    EXPECT_TRUE(DebugPanel::Messages().empty());

    ASSERT_NE(MakeConsole(), nullptr);
    DebugPanel::Log("Score", "Session", "10");
    DebugPanel::Log("Score", "Profile", "99");
    DebugPanel::Log("Score", "Session", "12");
    DebugPanel::Log("Loose", "free");
    // With four arguments the third is the detail and the last the message; the stored text puts
    // the message first and the detail on the next line.
    DebugPanel::Log("Crash", "Error", "at Update", "boom");

    // Five calls leave four messages, because the second "Score" of "Session" overwrites the
    // first. The three-argument form keys on both parts, and the two-argument form files its value
    // under "N/A".
    ASSERT_EQ(DebugPanel::Messages().size(), 4u) << "a name in two categories is two messages";
    EXPECT_EQ(DebugPanel::DisplayText("Session", "Score"), "Score: 12") << "a value logged again replaces its text";
    EXPECT_EQ(DebugPanel::DisplayText("Profile", "Score"), "Score: 99");
    EXPECT_EQ(DebugPanel::DisplayText("N/A", "Loose"), "Loose: free");
    EXPECT_EQ(DebugPanel::FindMessage("Error", "Crash")->text, "boom\nat Update");
    EXPECT_EQ(DebugPanel::DisplayText("Session", "Nope"), "");

    DebugPanel::Clear();
    EXPECT_TRUE(DebugPanel::Messages().empty());
    EXPECT_NE(DebugPanel::FindCategory("Session"), nullptr) << "categories stay";
}

TEST_F(DebugPanelTest, NewCategoriesStartHiddenAndShowTheirValuesWhenSwitchedOn) {
    MakeConsole();
    DebugPanel::Log("Moves", "Session", "5");
    EXPECT_FALSE(DebugPanel::IsVisible("Session", "Moves"));
    DebugPanel::SetCategoryState("Session", true);
    EXPECT_TRUE(DebugPanel::IsVisible("Session", "Moves"));
    // Visibility belongs to the category and not to the message, so a value that first appears
    // after the switch takes over the state.
    DebugPanel::Log("Stars", "Session", "2");
    EXPECT_TRUE(DebugPanel::IsVisible("Session", "Stars")) << "a later value of a shown category is visible";

    DebugPanel::HideAll();
    EXPECT_FALSE(DebugPanel::IsVisible("Session", "Moves"));
    DebugPanel::ShowAll();
    EXPECT_TRUE(DebugPanel::IsVisible("Session", "Moves"));

    // The setting applies when a category is first seen. "Profile" is new here, so it starts
    // visible, while existing categories keep their state.
    DebugPanel::main->hideNewCategories = false;
    DebugPanel::Log("Lives", "Profile", "5");
    EXPECT_TRUE(DebugPanel::IsVisible("Profile", "Lives"));
}

TEST_F(DebugPanelTest, CommandsRunByNameAndAReRegistrationReplacesTheAction) {
    std::vector<std::string> calls;
    DebugPanel::AddDelegate("Add Coins", [&calls] { calls.push_back("coins"); }); // before any console
    DebugPanel::AddDelegate("Unlock all levels", [&calls] { calls.push_back("unlock"); });
    // The name is the key: registering it again swaps the action and adds no second entry, so the
    // first lambda never runs.
    DebugPanel::AddDelegate("Add Coins", [&calls] { calls.push_back("coins again"); });
    EXPECT_EQ(DebugPanel::CommandNames(), (std::vector<std::string>{"Add Coins", "Unlock all levels"}));

    EXPECT_TRUE(DebugPanel::RunCommand("Add Coins"));
    // Names are matched with their case, and an unknown name returns false without running
    // anything.
    EXPECT_FALSE(DebugPanel::RunCommand("add coins"));
    EXPECT_EQ(calls, (std::vector<std::string>{"coins again"}));

    MakeConsole();
    // The commands were added with no console present, yet their category is there once one has
    // woken.
    ASSERT_NE(DebugPanel::FindCategory(DebugPanel::kCommandsCategory), nullptr);
    EXPECT_EQ(DebugPanel::FindCategory("Delegates")->name, "Delegates");
}

TEST_F(DebugPanelTest, ACommandOfADestroyedOwnerIsGone) {
    GameObject& manager = GameObject::Create("Manager");
    int runs = 0;
    // The reference ties the command to the manager's lifetime. It does not keep the manager
    // alive, and once the manager is gone the command can be neither run nor listed.
    DebugPanel::AddDelegate("Complete the level", Ref<engine::Object>(manager), [&runs] { ++runs; });
    EXPECT_TRUE(DebugPanel::RunCommand("Complete the level"));
    engine::Destroy(manager);
    // Destruction completes within the frame, so the command is tried again only after it.
    RunFrames(1);
    EXPECT_FALSE(DebugPanel::RunCommand("Complete the level"));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(DebugPanel::CommandNames().empty());
}

TEST_F(DebugPanelTest, PlayerDataCommandsExistOnlyInDevelopmentBuilds) {
    int runs = 0;
    DebugPanel::AddDevelopmentDelegate("Clear Data", [&runs] { ++runs; });
    // The expectations follow the build constant, so the same test holds in both kinds of build:
    // the command runs once in a development build and is not registered at all in another.
    EXPECT_EQ(DebugPanel::RunCommand("Clear Data"), DebugPanel::kDevelopmentBuild);
    EXPECT_EQ(runs, DebugPanel::kDevelopmentBuild ? 1 : 0);
    EXPECT_EQ(DebugPanel::CommandNames().size(), DebugPanel::kDevelopmentBuild ? 1u : 0u);
}

TEST_F(DebugPanelTest, TheConsoleRemovesItselfOutsideDevelopmentBuilds) {
    // Outside a development build this pointer is null, so it is only compared and never
    // dereferenced.
    DebugPanel* console = MakeConsole([](DebugPanel& c) { c.onlyInDebugMode = true; });
    RunFrames(1);
    EXPECT_EQ(DebugPanel::isActive(), DebugPanel::kDevelopmentBuild);
    EXPECT_EQ(console != nullptr, DebugPanel::kDevelopmentBuild);

    // With the limit off, the result no longer depends on the build, so the defaults set on start
    // can be checked everywhere.
    DebugPanel* anywhere = MakeConsole();
    ASSERT_NE(anywhere, nullptr) << "a console not limited to debug mode stays in any build";
    EXPECT_TRUE(anywhere->locked) << "locked on start";
    EXPECT_TRUE(anywhere->ignoreDefLog) << "no log mirror on start";
    anywhere->Close();
    EXPECT_FALSE(DebugPanel::isActive());
}

TEST_F(DebugPanelTest, MirrorsTheEngineLogWhenAskedAndStopsWhenGone) {
    // The choice is made before waking, because it decides whether the console starts out
    // mirroring the engine log.
    DebugPanel* console = MakeConsole([](DebugPanel& c) { c.ignoreDefLogOnStart = false; });
    engine::Log::Info("hello");
    engine::Log::Warning("careful");
    engine::Log::Error("broken");
    engine::Log::Info("hello");
    // The level gives the category and a running number gives the name. One counter serves all
    // levels, so the lines are 0 to 3, and the repeated "hello" gets its own entry instead of
    // replacing the first.
    EXPECT_EQ(DebugPanel::DisplayText("Log", "0"), "0: hello");
    EXPECT_EQ(DebugPanel::DisplayText("Warning", "1"), "1: careful");
    EXPECT_EQ(DebugPanel::DisplayText("Error", "2"), "2: broken");
    EXPECT_EQ(DebugPanel::DisplayText("Log", "3"), "3: hello") << "every line has its own key";

    console->ToggleDefaultLog();
    engine::Log::Info("ignored");
    EXPECT_EQ(DebugPanel::Messages().size(), 4u);
    // Mirroring is switched on again so that the last check tests destruction; left off, the line
    // logged afterwards would be ignored anyway.
    console->ToggleDefaultLog();

    engine::Destroy(console->gameObject());
    RunFrames(1);
    // The messages stay after the console is destroyed, so an unchanged count shows that this line
    // was not recorded.
    engine::Log::Info("after");
    EXPECT_EQ(DebugPanel::Messages().size(), 4u);
}

TEST_F(DebugPanelTest, ShowsTheFrameRateAndTheDeviceId) {
    TempFolder data;
    // Set before the console wakes and before the device id is read, so that data folder access
    // during the test goes to the temporary folder.
    engine::DataFolder::SetOverride(data.Path());
    MakeConsole();
    // The rate is not logged in the first 29 frames and is there after 31. A longer first run
    // would make the null check fail.
    RunFrames(29);
    EXPECT_EQ(DebugPanel::FindMessage("System", "FPS"), nullptr);
    RunFrames(2);
    EXPECT_EQ(DebugPanel::DisplayText("System", "FPS"), "FPS: 60");
    const std::string id = engine::Device::uniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(DebugPanel::DisplayText("System", "DeviceID"), "DeviceID: " + id);
    EXPECT_FALSE(DebugPanel::IsVisible("System", "FPS")) << "System is a new category: hidden at first";
}

// --- The console's UI ---

class DebugPanelViewTest : public DebugPanelTest {
protected:
    // Console
    // ├─ Content (CanvasGroup)
    // │  ├─ Log, Categories (the two content nodes)
    // │  ├─ TextItem, ButtonItem/Label, CategoryItem/Label (inactive templates)
    // │  └─ Lock, Clear, ShowAll, HideAll (buttons)
    // └─ UnlockPanel
    //    └─ Unlock (button)
    DebugPanel* MakeConsoleWithUI() {
        // The tree is built detached so that every reference is set before the console wakes and
        // starts using them.
        auto root = GameObject::CreateDetached("Console");
        DebugPanel& console = root->AddComponent<DebugPanel>();
        console.onlyInDebugMode = false;
        GameObject& content = Child(*root, "Content");
        console.canvasGroup = Ref<engine::CanvasGroup>(content.AddComponent<engine::CanvasGroup>());
        console.logContent = Ref<engine::RectTransform>(Child(content, "Log").AddComponent<engine::RectTransform>());
        console.categoryContent =
            Ref<engine::RectTransform>(Child(content, "Categories").AddComponent<engine::RectTransform>());
        // The templates are switched off so that they are not drawn or pressed themselves; the
        // lines and buttons made from them appear under the two content nodes.
        GameObject& textItem = Child(content, "TextItem");
        textItem.SetActive(false);
        console.textItem = Ref<engine::Text>(textItem.AddComponent<engine::Text>());
        console.buttonItem = Ref<engine::Button>(Labelled(Child(content, "ButtonItem")));
        console.categoryItem = Ref<engine::Button>(Labelled(Child(content, "CategoryItem")));
        console.lockButton = Ref<engine::Button>(Child(content, "Lock").AddComponent<engine::Button>());
        console.clearButton = Ref<engine::Button>(Child(content, "Clear").AddComponent<engine::Button>());
        console.showAllButton = Ref<engine::Button>(Child(content, "ShowAll").AddComponent<engine::Button>());
        console.hideAllButton = Ref<engine::Button>(Child(content, "HideAll").AddComponent<engine::Button>());
        GameObject& unlockPanel = Child(*root, "UnlockPanel");
        console.unlockPanel = Ref<GameObject>(unlockPanel);
        console.unlockButton = Ref<engine::Button>(Child(unlockPanel, "Unlock").AddComponent<engine::Button>());
        // Waking comes last, after the unlock button is linked, since a console starts locked and
        // needs it to be opened.
        engine::SceneManager::GetActiveScene().AddRoot(std::move(root));
        return DebugPanel::main.Get();
    }

    // The parent takes ownership of the new object, and the returned reference is good for as long
    // as the parent keeps it.
    static GameObject& Child(GameObject& parent, const std::string& name) {
        return parent.AddChild(GameObject::CreateDetached(name));
    }
    // An inactive button template with a Text label below it.
    static engine::Button& Labelled(GameObject& object) {
        // Switched off before the components are added, so the template is never active with a
        // button on it.
        object.SetActive(false);
        object.AddComponent<engine::RectTransform>();
        Child(object, "Label").AddComponent<engine::Text>();
        return object.AddComponent<engine::Button>();
    }
    // The argument true includes inactive objects, which is needed because buttons of a hidden
    // category are read too.
    static std::string LabelOf(const engine::Button& button) {
        return button.gameObject().GetComponentInChildren<engine::Text>(true)->text();
    }
    // Path is relative to the console object and must exist, since the results of both lookups are
    // dereferenced directly.
    static engine::Transform& Node(const char* path) { return *GameObject::Find("Console")->transform().Find(path); }
};

TEST_F(DebugPanelViewTest, EachValueIsALineShownWhileItsCategoryIsOn) {
    MakeConsoleWithUI()->Unlock(); // locked on start: nothing inside can be pressed
    DebugPanel::Log("Score", "Session", "10");
    DebugPanel::Log("Score", "Session", "12");
    DebugPanel::Log("Crash", "Error", "boom");
    // Three calls with two distinct keys make two lines; logging "Score" again changes the text of
    // its existing line.
    ASSERT_EQ(Node("Content/Log").childCount(), 2) << "one line per key";
    engine::Text* score = DebugPanel::FindMessage("Session", "Score")->item.Get();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text(), "Score: 12");
    EXPECT_FALSE(score->gameObject().activeSelf()) << "a new category starts hidden";

    ASSERT_EQ(Node("Content/Categories").childCount(), 2);
    engine::Button* session = DebugPanel::FindCategory("Session")->button.Get();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(LabelOf(*session), "Session");
    // Pressing the category's button flips its visibility, and the line follows at once, with no
    // frame in between.
    EXPECT_TRUE(session->Press());
    EXPECT_TRUE(score->gameObject().activeSelf()) << "its toggle shows the category";
    // "Error" was never switched on, so its label shows the hidden look: alpha carries the state,
    // while the red channel still matches the colour set for errors.
    const engine::Text* errorLabel =
        DebugPanel::FindCategory("Error")->button->gameObject().GetComponentInChildren<engine::Text>(true);
    EXPECT_FLOAT_EQ(errorLabel->color().a, 0.5f) << "a hidden category is drawn at half opacity";
    EXPECT_FLOAT_EQ(errorLabel->color().r, DebugPanel::main->errorColor.r);

    EXPECT_TRUE(DebugPanel::main->clearButton->Press());
    EXPECT_TRUE(DebugPanel::Messages().empty());
    // The model is empty as soon as the button is pressed, but the line objects leave the tree
    // only when a frame has run.
    RunFrames(1);
    EXPECT_EQ(Node("Content/Log").childCount(), 0) << "clear destroys the lines";
}

TEST_F(DebugPanelViewTest, CommandsAreButtonsInTheirCategory) {
    int runs = 0;
    // Adding 1, 10 or 100 makes the total tell which action ran.
    DebugPanel::AddDelegate("Add Lifes", [&runs] { ++runs; });
    MakeConsoleWithUI()->Unlock();
    DebugPanel::AddDelegate("Add Coins", [&runs] { runs += 10; });
    engine::Button* lifes = DebugPanel::CommandButton("Add Lifes");
    engine::Button* coins = DebugPanel::CommandButton("Add Coins");
    ASSERT_NE(lifes, nullptr) << "registered before the console woke: still shown";
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(LabelOf(*coins), "Add Coins");
    EXPECT_FALSE(coins->gameObject().activeSelf()) << "\"Delegates\" starts hidden";

    // The content must be visible before the buttons can be pressed, as an inactive one is of no
    // use to the test.
    DebugPanel::main->showAllButton->Press();
    EXPECT_TRUE(coins->gameObject().activeSelf());
    EXPECT_TRUE(coins->Press());
    EXPECT_TRUE(lifes->Press());
    // 10 from the coins and 1 from the lifes.
    EXPECT_EQ(runs, 11);
    DebugPanel::AddDelegate("Add Coins", [&runs] { runs += 100; });
    EXPECT_EQ(DebugPanel::CommandButton("Add Coins"), coins) << "a re-registration keeps its button";
    // The kept button runs the new action: 11 + 100 = 111. The old one would have given 21.
    coins->Press();
    EXPECT_EQ(runs, 111);
    DebugPanel::main->hideAllButton->Press();
    EXPECT_FALSE(lifes->gameObject().activeSelf());
}

TEST_F(DebugPanelViewTest, LockingHidesTheContentBehindTheUnlockPanel) {
    // Left locked on purpose, so that the state after waking can be checked before the unlock
    // button changes it.
    DebugPanel* console = MakeConsoleWithUI();
    const engine::CanvasGroup& content = *console->canvasGroup;
    EXPECT_TRUE(console->locked);
    // The content is hidden through its canvas group, which makes it transparent and lets clicks
    // pass, instead of being deactivated.
    EXPECT_FLOAT_EQ(content.alpha, 0.0f);
    EXPECT_FALSE(content.blocksRaycasts);
    EXPECT_TRUE(console->unlockPanel->activeSelf());

    EXPECT_TRUE(console->unlockButton->Press());
    EXPECT_FALSE(console->locked);
    EXPECT_FLOAT_EQ(content.alpha, 1.0f);
    EXPECT_TRUE(content.interactable);
    EXPECT_FALSE(console->unlockPanel->activeSelf());
    // Lock and unlock panel swap places: this button is inside the content and can be pressed only
    // while that is open.
    EXPECT_TRUE(console->lockButton->Press());
    EXPECT_TRUE(console->locked);
    EXPECT_TRUE(console->unlockPanel->activeSelf());
}

TEST_F(DebugPanelViewTest, ANewConsoleShowsWhatTheModelHolds) {
    DebugPanel* first = MakeConsoleWithUI();
    DebugPanel::Log("Level", "Session", "3");
    engine::Destroy(first->gameObject());
    RunFrames(1);
    // The message survives in the static model, and only its reference to the destroyed line
    // becomes invalid.
    EXPECT_FALSE(DebugPanel::FindMessage("Session", "Level")->item.IsValid());

    MakeConsoleWithUI();
    // Nothing was logged since, so this line can only have been built from the stored message when
    // the second console woke.
    const engine::Text* line = DebugPanel::FindMessage("Session", "Level")->item.Get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "Level: 3");
}

} // namespace
