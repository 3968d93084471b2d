/*
 * Checks the queue through which the platform services deliver their answers: work is posted with
 * a delay and runs in the PlatformEvents phase of a later frame, never inside the call that asked.
 * Most tests post answers that record their name, frame and phase, step the runtime, and compare
 * the list. They fix the order, the counting of real time, cancelling, the handling of exceptions
 * and the limits on delays. The last test runs ads, remote config and app updates on top of the
 * queue and checks that each operation ends on the expected frame.
 */
#include "engine/platform/ServiceDispatcher.h"

#include "engine/data/DataFolder.h"
#include "engine/platform/FakeAdNetwork.h"
#include "engine/platform/LocalAppUpdate.h"
#include "engine/platform/LocalRemoteConfig.h"

#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempFolder.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using namespace engine;

namespace {

class ServiceDispatcherTest : public EngineTest {
protected:
    // One answer as it ran; the frame and phase are taken at that moment, not when it was posted.
    struct Delivery {
        std::string what;
        int frame;
        FramePhase phase;
    };

    void Record(const std::string& what) { deliveries.push_back({what, Time::frameCount(), Runtime::CurrentPhase()}); }
    // The text is captured by value because the answer runs after this call has returned. It also
    // serves as the label of the queued answer.
    ServiceDispatcher::Ticket PostRecord(double delay, const std::string& what) {
        return ServiceDispatcher::Post(
            delay, [this, what] { Record(what); }, what);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Delivery& d : deliveries)
            names.push_back(d.what);
        return names;
    }

    std::vector<Delivery> deliveries;
};

TEST_F(ServiceDispatcherTest, AnswersComeAtStepOneOfALaterFrameNeverInsideTheAskingCall) {
    // Two frames have run, so an answer posted now is expected in frame 3.
    RunFrames(2);
    PostRecord(0.0, "outside a frame");
    EXPECT_TRUE(deliveries.empty());

    // Asked during Update of frame 4, and from inside an answer: both wait for a later frame.
    const int hook = Runtime::AddPhaseHook(FramePhase::Update, [this] {
        if (Time::frameCount() == 4)
            ServiceDispatcher::Post(
                0.0,
                [this] {
                    Record("asked in update");
                    PostRecord(0.0, "asked in an answer");
                },
                "asked in update");
    });
    // Runs frames 3 to 6. The hook asks in frame 4 and is answered in 5; that answer asks again
    // and is answered in 6, although its own delay is 0 and the queue was being worked through.
    RunFrames(4);
    // The hook captures this and would otherwise stay registered after the fixture is gone.
    Runtime::RemovePhaseHook(hook);

    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].what, "outside a frame");
    EXPECT_EQ(deliveries[0].frame, 3);
    EXPECT_EQ(deliveries[1].what, "asked in update");
    EXPECT_EQ(deliveries[1].frame, 5);
    EXPECT_EQ(deliveries[2].what, "asked in an answer");
    EXPECT_EQ(deliveries[2].frame, 6);
    for (const Delivery& d : deliveries)
        EXPECT_EQ(d.phase, FramePhase::PlatformEvents) << d.what;
}

TEST_F(ServiceDispatcherTest, DelaysCountRealTimeAndHoldAtTimeScaleZero) {
    // Scaled time stands still, so only a real-time clock can bring the answer.
    Time::SetTimeScale(0.0f);
    PostRecord(0.5, "half a second");
    RunFrames(29);
    EXPECT_TRUE(deliveries.empty()) << "early by a frame";
    RunFrames(1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].frame, 30); // 30 steps of 1/60 s: exactly on time, not a frame late
}

TEST_F(ServiceDispatcherTest, DueAnswersRunByDueTimeThenPostingOrder) {
    // Posted roughly in reverse order of their due times, with a tie at 0.1 s that only the
    // posting order can settle: B comes before C.
    PostRecord(0.2, "A 0.2");
    PostRecord(0.1, "B 0.1");
    PostRecord(0.1, "C 0.1");
    PostRecord(0.0, "D 0");
    RunFor(0.5f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"D 0", "B 0.1", "C 0.1", "A 0.2"}));
}

TEST_F(ServiceDispatcherTest, CancelDropsAQueuedAnswerAlsoFromAnEarlierAnswerOfTheSameFrame) {
    // Captured by reference, as the ticket is known only once the second post has returned. The
    // first answer reads it a frame later.
    ServiceDispatcher::Ticket victim = 0;
    ServiceDispatcher::Post(
        0.0,
        [this, &victim] {
            Record("first");
            // Both answers are due in this frame, so the victim has to be dropped while the queue
            // is being delivered, not just before.
            EXPECT_TRUE(ServiceDispatcher::Cancel(victim));
        },
        "first");
    victim = PostRecord(0.0, "victim");
    const auto kept = PostRecord(0.0, "kept");
    RunFrames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "kept"}));
    // Cancel returns true only if it removed a waiting answer, so a caller can use an old ticket
    // without harm to other answers.
    EXPECT_FALSE(ServiceDispatcher::Cancel(kept)) << "already delivered";
    EXPECT_FALSE(ServiceDispatcher::Cancel(victim)) << "already dropped";
    EXPECT_EQ(ServiceDispatcher::PendingCount(), 0u);
}

TEST_F(ServiceDispatcherTest, AThrowingAnswerIsLoggedAndTheOthersStillRun) {
    // The label given here is what the log line names, so that a failure can be traced to the
    // service that asked.
    ServiceDispatcher::Post(
        0.0, [] { throw std::runtime_error("boom"); }, "ads: load");
    PostRecord(0.0, "after");
    RunFrames(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"after"}));
    EXPECT_TRUE(log.Contains("services: the answer 'ads: load' failed: boom"));
}

TEST_F(ServiceDispatcherTest, ConfiguredDelaysAreCutSoEveryAnswerArrives) {
    struct Case {
        double delay;
        double expected;
    };
    // A negative delay or NaN becomes 0 and infinity becomes the limit, so no answer can be lost
    // in the queue.
    const Case cases[] = {
        {-1.0, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {std::numeric_limits<double>::infinity(), ServiceDispatcher::kMaxDelaySeconds},
        {1e12, ServiceDispatcher::kMaxDelaySeconds},
        {0.25, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        EXPECT_EQ(ServiceDispatcher::ClampDelay(c.delay), c.expected);
    }
    PostRecord(std::numeric_limits<double>::infinity(), "forever");
    // Runs just past the limit of 60 s, about 3606 frames, to show that Post itself applies the
    // cut.
    RunFor(static_cast<float>(ServiceDispatcher::kMaxDelaySeconds) + 0.1f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"forever"}));
}

TEST_F(ServiceDispatcherTest, PendingAnswersAreListedInDeliveryOrder) {
    PostRecord(0.5, "late");
    PostRecord(0.0, "soon");
    const auto pending = ServiceDispatcher::PendingAnswers();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].what, "soon");
    EXPECT_EQ(pending[1].what, "late");
    // The time left is a computed double, so it is compared with a tolerance.
    EXPECT_NEAR(pending[1].dueIn, 0.5, 1e-9);
}

// The launch gate waits for these with no time-out: each must end, at time scale 0 too.
TEST_F(ServiceDispatcherTest, EveryStandInOperationEndsWithinItsDelayAtTimeScaleZero) {
    TempFolder data; // no remote values file: the fetch ends in failure
    DataFolder::SetOverride(data.Path());
    constexpr double kDelay = 0.25; // 15 frames
    // 0.25 s at 60 frames a second. Each operation must still be running after 14 frames and be
    // over after 15.
    constexpr int kFrames = 15;

    // Starts with no delays and then sets the ones under test, so that none is left at a default
    // that would shift the count.
    AdSettings delayed = AdSettings::Immediate();
    delayed.initDelay = kDelay;
    for (const AdFormat f : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
        delayed.For(f).load.delay = kDelay;
        delayed.For(f).show.openDelay = kDelay / 3;      // 5 frames
        delayed.For(f).show.closeAfter = kDelay * 2 / 3; // 10 more
    }
    // Returns a network that has finished its start-up. The slow settings go in only after that
    // step, so the start-up delay is not counted in the case that follows.
    auto startedAds = [delayed]() {
        auto ads = FakeAdNetwork::Create();
        ads->Initialize(nullptr);
        Runtime::Step();
        ads->SetSettings(delayed);
        return ads;
    };
    RemoteConfigSettings remoteSettings;
    remoteSettings.defaultsDelay = kDelay;
    remoteSettings.fetchDelay = kDelay;
    remoteSettings.activateDelay = kDelay;
    AppUpdateSettings updateSettings;
    updateSettings.updateAvailable = true;
    updateSettings.checkDelay = kDelay;
    updateSettings.flowDelay = kDelay;

    // Each entry starts one operation and gives the test of its end.
    struct Case {
        const char* name;
        std::function<std::function<bool()>()> start;
    };
    std::shared_ptr<void> keep; // the service of the running case
    // Each start function returns a test that is called many frames later. The flags are therefore
    // shared pointers held by both the callback and the test, since locals would be gone by then.
    const Case cases[] = {
        {"ad start-up",
         [&] {
             auto ads = FakeAdNetwork::Create(delayed);
             keep = ads;
             auto done = std::make_shared<bool>(false);
             ads->Initialize([done](const AdInitStatus&) { *done = true; });
             return [done] { return *done; };
         }},
        {"interstitial load",
         [&] {
             auto ads = startedAds();
             keep = ads;
             auto done = std::make_shared<bool>(false);
             ads->LoadInterstitialAd("unit", {}, [done](auto, auto) { *done = true; });
             return [done] { return *done; };
         }},
        {"rewarded show until closed",
         [&] {
             auto ads = startedAds();
             keep = ads;
             // Loads the ad without a delay and brings back the slow settings before the show, so
             // only opening and closing are timed: 5 + 10 = 15 frames.
             ads->SetSettings(AdSettings::Immediate());
             auto ad = std::make_shared<std::shared_ptr<FullScreenAd>>();
             ads->LoadRewardedAd("unit", {}, [ad](std::shared_ptr<FullScreenAd> a, auto) { *ad = a; });
             Runtime::Step();
             ads->SetSettings(delayed);
             auto done = std::make_shared<bool>(false);
             (*ad)->OnAdFullScreenContentClosed.Add([done] { *done = true; });
             (*ad)->Show(nullptr);
             // Holding ad in the test also keeps the ad alive until it has closed; the banner case
             // does the same with its view.
             return [done, ad] { return *done && *ad; };
         }},
        {"banner load",
         [&] {
             auto ads = startedAds();
             keep = ads;
             auto banner = ads->CreateBannerView("unit", AdSize::Banner(), 0, 0);
             auto done = std::make_shared<bool>(false);
             banner->OnBannerAdLoaded.Add([done] { *done = true; });
             banner->LoadAd({});
             return [done, banner] { return *done && banner->IsLoaded(); };
         }},
        {"remote config defaults",
         [&] {
             auto config = LocalRemoteConfig::Create(remoteSettings);
             keep = config;
             auto task = config->SetDefaultsAsync({{"IntPerSession", 100}});
             return [task] { return task->IsDone(); };
         }},
        {"remote config fetch of a missing file",
         [&] {
             auto config = LocalRemoteConfig::Create(remoteSettings);
             keep = config;
             auto task = config->FetchAsync(0.0);
             // Asks for a fault and not just for the end, since a fetch without a file must report
             // failure.
             return [task] { return task->IsFaulted(); };
         }},
        {"remote config activation",
         [&] {
             auto config = LocalRemoteConfig::Create(remoteSettings);
             keep = config;
             // Nothing was fetched before, yet the activation has to end all the same.
             auto task = config->ActivateAsync();
             return [task] { return task->IsDone(); };
         }},
        {"update check",
         [&] {
             auto updates = LocalAppUpdate::Create(updateSettings);
             keep = updates;
             auto task = updates->GetAppUpdateInfo();
             return [task] { return task->IsDone(); };
         }},
        {"immediate update flow",
         [&] {
             auto updates = LocalAppUpdate::Create(updateSettings);
             keep = updates;
             // Filled in by hand instead of by a check, whose own delay would add another 15
             // frames.
             AppUpdateInfo info;
             info.updateAvailability = UpdateAvailability::UpdateAvailable;
             info.immediateAllowed = true;
             auto task = updates->StartUpdate(info, AppUpdateOptions::ImmediateAppUpdateOptions());
             return [task] { return task->IsDone(); };
         }},
    };
    Time::SetTimeScale(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<bool()> done = c.start();
        // Also guards the other checks: a test that was true from the start would prove nothing.
        EXPECT_FALSE(done()) << "ended inside the call";
        RunFrames(kFrames - 1);
        EXPECT_FALSE(done()) << "ended early";
        RunFrames(1);
        EXPECT_TRUE(done()) << "did not end within its delay";
    }
}

} // namespace
