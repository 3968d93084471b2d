/*
 * Steps through the languages by button presses or direct calls to Step and watches what changes
 * in the LocalizationAssistant. Each phrase file in the temp folder holds one phrase, "name",
 * whose text is the language itself, so a lookup tells which file is loaded. The stored preference
 * and a counter on the item counters hook show the side effects of a step.
 */
#include "core/Assistants/LanguageSelector.h"

#include "engine/EngineFixture.h"
#include "engine/TempFolder.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefs.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"

#include "core/Assistants/ItemCountersHook.h"
#include "core/Assistants/LocalizationAssistant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::SystemLanguage;

namespace {

class LanguageSelectorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(temp / "data");
        // Reload has to follow the override, so that the preferences come from this fixture's
        // folder.
        engine::Prefs::Reload();
        engine::Resources::SetRoot(temp / "assets");
        engine::Application::SetSystemLanguage(SystemLanguage::English);
        for (const char* language : {"English", "German", "French"})
            temp.Write(std::string("assets/Resources/Languages/") + language + ".xml",
                       std::string(R"(<phrases><phrase key="name" text=")") + language + R"("/></phrases>)");

        engine::GameObject& go = engine::GameObject::Create("Localization");
        // The component chooses its language when the object becomes active, so the list and the
        // phrase files must be in place before that.
        go.SetActive(false);
        localization = &go.AddComponent<LocalizationAssistant>();
        localization->languages = {SystemLanguage::English, SystemLanguage::German, SystemLanguage::French};
        go.SetActive(true);

        // Added last, so the counter covers only refreshes after the start.
        ItemCountersHook::refresh().Add([this] { ++refreshes; });
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Clearing the root and the override keeps later tests from inheriting paths into this
        // temp folder.
        engine::Resources::SetRoot({});
        engine::DataFolder::SetOverride({});
    }

    /// A selector with its two buttons wired.
    LanguageSelector& CreateSelector() {
        engine::GameObject& go = engine::GameObject::Create("Selector");
        go.SetActive(false);
        auto& selector = go.AddComponent<LanguageSelector>();
        // The buttons hang under an object of their own, so a test can remove the selector and
        // still press them.
        engine::GameObject& buttons = engine::GameObject::Create("Buttons");
        nextButton = &engine::GameObject::Create("Next", buttons.transform()).AddComponent<engine::Button>();
        previousButton = &engine::GameObject::Create("Previous", buttons.transform()).AddComponent<engine::Button>();
        selector.next = nextButton;
        selector.previous = previousButton;
        go.SetActive(true);
        return selector;
    }

    /// The names of the languages each press of `button` leads to.
    std::vector<std::string> Press(engine::Button& button, int times) {
        std::vector<std::string> seen;
        for (int i = 0; i < times; ++i) {
            button.Press();
            seen.push_back((*localization)["name"]);
        }
        return seen;
    }

    TempFolder temp;
    LocalizationAssistant* localization = nullptr;
    int refreshes = 0;
    engine::Button* nextButton = nullptr;
    engine::Button* previousButton = nullptr;
};

TEST_F(LanguageSelectorTest, ButtonsStepThroughTheLanguagesAndWrapAtBothEnds) {
    CreateSelector();
    ASSERT_EQ(localization->current_language, SystemLanguage::English);

    EXPECT_EQ(Press(*previousButton, 1), (std::vector<std::string>{"French"})); // back from the first: the last
    EXPECT_EQ(Press(*nextButton, 3), (std::vector<std::string>{"English", "German", "French"}));
    EXPECT_EQ(Press(*previousButton, 2), (std::vector<std::string>{"German", "English"}));
    EXPECT_EQ(engine::Prefs::GetString("Language"), "English");
    // 1 + 3 + 2 presses.
    EXPECT_EQ(refreshes, 6); // every step refreshes the item counters
}

// LearnLanguage accepts a language that is not in the list. A step then has no position to start
// from, so going back lands on the last entry and going forward on the first.
TEST_F(LanguageSelectorTest, ACurrentLanguageOutsideTheListStepsToAnEnd) {
    localization->LearnLanguage(SystemLanguage::Italian);
    LanguageSelector::Step(-1);
    EXPECT_EQ(localization->current_language, SystemLanguage::French);
    localization->LearnLanguage(SystemLanguage::Italian);
    LanguageSelector::Step(1);
    EXPECT_EQ(localization->current_language, SystemLanguage::English);
}

TEST_F(LanguageSelectorTest, NothingHappensWithoutLanguagesOrOnceTheSelectorIsGone) {
    LanguageSelector& selector = CreateSelector();
    engine::Destroy(selector);
    // Runs a frame so that the removal has taken effect before the press.
    RunFrames(1);
    nextButton->Press(); // the buttons outlive the selector: they no longer step
    EXPECT_EQ(localization->current_language, SystemLanguage::English);

    // With an empty list there is no length to wrap around, and a remainder by zero would be
    // undefined.
    localization->languages.clear();
    LanguageSelector::Step(1);
    EXPECT_EQ(localization->current_language, SystemLanguage::English);
    // A step that changes nothing must not refresh the counters either.
    EXPECT_EQ(refreshes, 0);

    engine::Destroy(localization->gameObject());
    RunFrames(1);
    LanguageSelector::Step(1); // no LocalizationAssistant: nothing to step
    EXPECT_EQ(refreshes, 0);
}

} // namespace
