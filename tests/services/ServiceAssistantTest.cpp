/*
 * Follows a rating question from the dialog to its stored outcome. RateIt shows the question and
 * waits across frames; a test sets the dialog's result and runs a frame so that it is handled,
 * then reads preferences, link requests and analytics events. Answer does the last part directly
 * with a given time, without the dialog. Answer 0 marks the game as rated and opens the store
 * link, while 1 and 2 put off the next question by one and three days.
 */
#include "services/ServiceAssistant.h"

#include "engine/base/Ticks.h"
#include "engine/data/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformKind.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "core/Assistants/Project.h"
#include "core/UI/CPanel.h"
#include "core/UI/Question.h"
#include "core/UI/UIAssistant.h"
#include "services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The scene's question dialog with three answers, a Project for the store link and the service.
class ServiceAssistantTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Phrase("rateit/title", "Do you like the game?");
        Phrase("rateit/description", "Please rate it");
        Phrase("rateit/yes", "Rate now");
        Phrase("rateit/later", "Later");
        Phrase("rateit/no", "No, thanks");
        engine::GameObject::Create("Project").AddComponent<Project>();
        engine::GameObject& root = engine::GameObject::Create("UI");
        // The root is inactive while the dialog gets its texts and buttons, so none of its
        // components starts half wired.
        root.SetActive(false);
        root.AddComponent<UIAssistant>();
        engine::GameObject& panel = engine::GameObject::Create("Question", root.transform());
        panel.SetActive(false);
        panel.AddComponent<CPanel>();
        dialog = &root.AddComponent<Question>();
        dialog->title = &engine::GameObject::Create("Title", panel.transform()).AddComponent<engine::Text>();
        dialog->descritpion = &engine::GameObject::Create("Body", panel.transform()).AddComponent<engine::Text>();
        // A button's position in answerButtons is the answer number given to SetResult, so the
        // order must stay yes, later, no. The labels are collected in the same order.
        for (const char* name : {"Answer0", "Answer1", "Answer2"}) {
            engine::GameObject& b = engine::GameObject::Create(name, panel.transform());
            dialog->answerButtons.emplace_back(&b.AddComponent<engine::Button>());
            labels.push_back(&engine::GameObject::Create("Label", b.transform()).AddComponent<engine::Text>());
        }
        root.SetActive(true);
        service = &engine::GameObject::Create("Services").AddComponent<ServiceAssistant>();
        // One frame lets the UI and the service start before a test calls them.
        RunFrames(1);
    }

    // Returns the captions in button order, so they compare directly with the expected answers.
    std::vector<std::string> LabelTexts() const {
        std::vector<std::string> texts;
        for (const engine::Text* label : labels)
            texts.push_back(label->text());
        return texts;
    }

    Question* dialog = nullptr;
    std::vector<engine::Text*> labels;
    ServiceAssistant* service = nullptr;
};

TEST_F(ServiceAssistantTest, EachAnswerStoresItsPreferenceOpensTheLinkAndReports) {
    struct Case {
        int answer;
        const char* result;
        int days; // 0: rated instead
    };
    const Case cases[] = {{0, "Yes", 0}, {1, "Later", 1}, {2, "No", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // The preferences of the previous case must go, or the HasKey checks would see its answer.
        // Link requests are not cleared, which is why their count is remembered and compared.
        engine::Prefs::DeleteAll();
        NimboAnalytics::ClearRecorded();
        const std::size_t links = engine::Application::linkRequests().size();
        service->RateIt();
        // The texts are checked before any frame runs, so RateIt must have filled the dialog by
        // the time it returns.
        ASSERT_TRUE(dialog->Wait());
        EXPECT_EQ(dialog->title->text(), "Do you like the game?");
        EXPECT_EQ(dialog->descritpion->text(), "Please rate it");
        EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Rate now", "Later", "No, thanks"}));
        RunFrames(2);
        EXPECT_TRUE(NimboAnalytics::RecordedNamed("Rate It").empty()); // still waiting
        dialog->SetResult(c.answer);
        RunFrames(1);
        // The stored time is compared exactly, so the clock is read right after the frame that
        // handled the answer, before another frame can move it on.
        const std::int64_t now = engine::Time::LocalNowTicks();
        engine::Prefs::Reload(); // what was saved
        if (c.days == 0) {
            EXPECT_EQ(engine::Prefs::GetInt(ServiceAssistant::kRatedPref, 0), 1);
            EXPECT_FALSE(engine::Prefs::HasKey(ServiceAssistant::kNextShowPref));
            ASSERT_EQ(engine::Application::linkRequests().size(), links + 1);
            const auto& link = engine::Application::linkRequests().back();
            EXPECT_EQ(link.url, Project::kFallbackStoreLink);
            EXPECT_TRUE(link.opened) << link.problem;
        } else {
            EXPECT_FALSE(engine::Prefs::HasKey(ServiceAssistant::kRatedPref));
            // The time is kept as decimal text because a tick count of this size does not fit a
            // 32-bit integer. For "Later" it is now plus one day, for "No" now plus three.
            EXPECT_EQ(engine::Prefs::GetString(ServiceAssistant::kNextShowPref, ""),
                      std::to_string(now + c.days * engine::kTicksPerDay));
            EXPECT_EQ(engine::Application::linkRequests().size(), links);
        }
        // The comparison is with the whole list, so it also proves that there was exactly one
        // event and that its only item was the result.
        EXPECT_EQ(Events("Rate It"), (std::vector<std::vector<std::string>>{{std::string("Result:") + c.result}}));
    }
}

TEST_F(ServiceAssistantTest, TheStoredTimeIsTheLocalWallClock) {
    // The fixture's wall clock: 2024-03-01 12:00 UTC, two hours east.
    ASSERT_TRUE(service->Answer(1, kWallStart + kZone));
    // The number is 14:00 local time on the following day, in ticks of 100 ns counted from the
    // start of year 1: 12:00 UTC plus two hours of zone plus one day. A time stored in UTC would
    // be two hours less.
    EXPECT_EQ(engine::Prefs::GetString(ServiceAssistant::kNextShowPref, ""), "638449848000000000");
    // The engine's own clock must agree with that local start: at most the setup's frame has
    // passed, far less than a second.
    EXPECT_LT(engine::Time::LocalNowTicks() - (kWallStart + kZone), engine::kTicksPerSecond);
}

TEST_F(ServiceAssistantTest, AnAnswerOutsideTheThreeChangesNothing) {
    const std::size_t links = engine::Application::linkRequests().size();
    // The values just outside the range 0 to 2, and one further away, must be refused by the
    // return value.
    for (int answer : {-1, 3, 7}) {
        SCOPED_TRACE(answer);
        EXPECT_FALSE(service->Answer(answer, engine::Time::LocalNowTicks()));
    }
    // The same rule through the dialog: the routine receives 5, and must end without a preference,
    // an event or a link.
    service->RateIt();
    dialog->SetResult(5);
    RunFrames(1);
    EXPECT_FALSE(engine::Prefs::HasKey(ServiceAssistant::kRatedPref));
    EXPECT_FALSE(engine::Prefs::HasKey(ServiceAssistant::kNextShowPref));
    EXPECT_TRUE(NimboAnalytics::RecordedNamed("Rate It").empty());
    EXPECT_EQ(engine::Application::linkRequests().size(), links);
}

TEST_F(ServiceAssistantTest, WithoutADialogTheRoutineWarnsAndEnds) {
    // The dialog sits on the UI root, so this removes the whole UI. Destruction takes effect with
    // the frame that follows, so RateIt may only be called after it; `dialog` and `labels` must
    // not be used from here on.
    dialog->gameObject().SetActive(false);
    engine::Destroy(dialog->gameObject());
    RunFrames(1);
    service->RateIt();
    RunFrames(1);
    EXPECT_TRUE(log.Contains("no question dialog in the scene"));
    EXPECT_TRUE(NimboAnalytics::RecordedNamed("Rate It").empty());
}

TEST_F(ServiceAssistantTest, TheDesktopKeepsRunningInTheBackgroundAndKeysAreListed) {
    EXPECT_TRUE(engine::Application::runInBackground());
    EXPECT_EQ(
        service->RequriedLocalizationKeys(),
        (std::vector<std::string>{"rateit/title", "rateit/description", "rateit/yes", "rateit/later", "rateit/no"}));
}

} // namespace

namespace {

TEST_F(ServiceAssistantTest, YesOpensThePlatformsStoreLinkThroughTheLinkOpener) {
    struct Case {
        engine::PlatformKind platform;
        std::string prefix;
    };
    const Case cases[] = {
        {engine::PlatformKind::Android, "market://details?id="},
        {engine::PlatformKind::Ios, "itms-apps://itunes.apple.com/app/id"},
        {engine::PlatformKind::Desktop, Project::kFallbackStoreLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // The service and the Project already exist when the platform changes, so the link has to
        // be chosen at the time of the answer and not kept from start-up.
        engine::Application::SetPlatform(c.platform);
        ASSERT_TRUE(service->Answer(0, engine::Time::LocalNowTicks()));
        const auto& link = engine::Application::linkRequests().back();
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with check; what follows the prefix is not compared.
        EXPECT_EQ(link.url.rfind(c.prefix, 0), 0u) << link.url;
        EXPECT_TRUE(link.opened) << link.problem;
    }
    // The platform is static state, so it is put back for the tests that follow.
    engine::Application::SetPlatform(engine::PlatformKind::Desktop);
}

} // namespace
