// The page set of the scene "Pages" as the game loads it from its file.
#include "engine/TempFolder.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Prefs.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFiles.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"

#include "PageFixture.h"
#include "core/Assistants/AudioAssistant.h"
#include "core/UI/PageButton.h"
#include "core/UI/Question.h"
#include "core/UI/QuestionButton.h"
#include "core/UI/UIAssistant.h"
#include "core/UI/VolumeSlider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Runs the shipped scene rather than a built one: SetUp points the engine at the asset folder,
// loads "Pages", lets two frames pass and demands a log free of errors and warnings. The tests
// then find objects by their scene names, so renaming "OpenSettings", "Back", "AskQuit" or a
// slider in the scene breaks them.
class PagesSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* folder = std::getenv("BISTRO_ASSETS");
        ASSERT_NE(folder, nullptr) << "ctest sets BISTRO_ASSETS";
        // The override comes before Reload, so the preferences are read from the temporary folder.
        // Volumes saved by an earlier run can't leak in, and those the sliders write stay out of
        // the real data folder.
        engine::DataFolder::SetOverride(temp / "data");
        engine::Prefs::Reload();
        // The component types the scene names, so their registrations are linked in.
        (void)PageButton::StaticType();
        (void)VolumeSlider::StaticType();
        (void)QuestionButton::StaticType();
        // Both the resource root and the scene files must be in place before LoadScene, which is
        // given only a name.
        engine::Resources::SetRoot(folder);
        engine::SceneFiles::Install(folder);
        engine::SceneManager::LoadScene("Pages");
        RunFrames(2);
        // The scene loads cleanly: no missing types, references or files.
        EXPECT_EQ(log.Count(engine::LogType::Error), 0);
        EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
    }
    // The base fixture is torn down while both overrides still hold. They are reset last, so the
    // next test doesn't inherit a folder that goes away with temp.
    void TearDown() override {
        EngineTest::TearDown();
        engine::Resources::SetRoot({});
        engine::DataFolder::SetOverride({});
    }

    // Inactive objects are searched too, because a button on a hidden page sits under an inactive
    // panel.
    static engine::Button& ButtonNamed(const char* name) {
        engine::GameObject* go = engine::GameObject::FindIncludingInactive(name);
        EXPECT_NE(go, nullptr) << name;
        return *go->GetComponent<engine::Button>();
    }
    // A page change made while a panel clip plays is dropped, so a test waits this long after each
    // press before it checks or presses again.
    void Settle() { RunFor(1.0f); }

    TempFolder temp;
};

TEST_F(PagesSceneTest, ButtonsChangePagesAndTheBackButtonReturns) {
    ASSERT_TRUE(UIAssistant::main);
    EXPECT_EQ(UIAssistant::CurrentPageName(), "Main");
    ButtonNamed("OpenSettings").Press();
    Settle();
    EXPECT_EQ(UIAssistant::CurrentPageName(), "Settings");
    // A plain Find is no use here, since the page looked for is expected to be inactive.
    EXPECT_FALSE(engine::GameObject::FindIncludingInactive("Main")->activeSelf());
    ButtonNamed("Back").Press();
    Settle();
    EXPECT_EQ(UIAssistant::CurrentPageName(), "Main");
    // The start adds Main, the button adds Settings, and going back removes Settings instead of
    // adding a second Main: 1, 2, then 1 entry.
    EXPECT_EQ(UIAssistant::main->history.size(), 1u);
}

TEST_F(PagesSceneTest, TheQuestionIsAskedAndAnswered) {
    ButtonNamed("AskQuit").Press();
    Settle();
    ASSERT_TRUE(Question::main);
    EXPECT_TRUE(Question::main->Wait());
    EXPECT_TRUE(engine::GameObject::FindIncludingInactive("Question")->activeSelf());
    ButtonNamed("Answer0").Press();
    Settle();
    EXPECT_FALSE(Question::main->Wait());
    EXPECT_FALSE(engine::GameObject::FindIncludingInactive("Question")->activeSelf());
}

TEST_F(PagesSceneTest, TheSlidersStoreTheVolumes) {
    ButtonNamed("OpenSettings").Press();
    Settle();
    // The settings page is open by now, so the sliders are active and Find reaches them. The two
    // values differ so that swapped preference keys would show.
    engine::GameObject::Find("MusicVolume")->GetComponent<engine::Slider>()->SetValue(0.25f);
    engine::GameObject::Find("SFXVolume")->GetComponent<engine::Slider>()->SetValue(0.75f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(AudioAssistant::kMusicVolumePref), 0.25f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(AudioAssistant::kSFXVolumePref), 0.75f);
}

// Once the page has settled, a frame searches the hierarchy for nothing: what the canvas draws
// and lays out is kept from frame to frame.
TEST_F(PagesSceneTest, SettledFramesKeepWhatTheCanvasDraws) {
    // The build counts are taken only after the opening has settled, because building the first
    // page raises them as well.
    Settle();
    const engine::Canvas* canvas = engine::GameObject::Find("UI")->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    const int batches = canvas->batchBuildCount();
    const int layouts = canvas->layoutBuildCount();
    RunFrames(60);
    EXPECT_EQ(canvas->batchBuildCount(), batches);
    EXPECT_EQ(canvas->layoutBuildCount(), layouts);
}

} // namespace
