/*
 * Plays the part of a game against the local app update service. A coroutine on a host object asks
 * for update information, waits for the answer and starts the immediate flow if an update is
 * offered, noting in an Outcome each stage it reaches. Two tests compare that Outcome with the
 * settings they scripted. The last one holds the returned tasks itself, to see how refused
 * requests and a failing check end.
 */
#include "engine/platform/LocalAppUpdate.h"

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"

#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class UpdateHost : public Behaviour {
    ENGINE_OBJECT(UpdateHost, Behaviour)
};

ENGINE_REGISTER(UpdateHost) {}

struct Outcome {
    bool checked = false;
    bool flowStarted = false;
    bool flowEnded = false;
    AppUpdateErrorCode flowError = AppUpdateErrorCode::NoError;
};

// The game's update check: ask, and run the immediate flow when an update is available.
Routine CheckForUpdate(std::shared_ptr<AppUpdate> updates, Outcome* out) {
    auto info = updates->GetAppUpdateInfo();
    co_yield info;
    out->checked = true;
    // Result is read only behind the success test, so a failed check ends the routine here, with
    // checked set and no flow started.
    if (!info->IsCompletedSuccessfully() || info->Result().updateAvailability != UpdateAvailability::UpdateAvailable)
        co_return;
    out->flowStarted = true;
    auto flow = updates->StartUpdate(info->Result(), AppUpdateOptions::ImmediateAppUpdateOptions(false));
    co_yield flow;
    out->flowEnded = true;
    out->flowError = AppUpdateError(*flow);
}

class LocalAppUpdateTest : public EngineTest {
protected:
    // Each call gets its own service, so no settings or calls carry over between cases. The time
    // must cover the whole routine, because it writes through a pointer to the local outcome.
    Outcome Run(AppUpdateSettings settings, float seconds) {
        auto updates = LocalAppUpdate::Create(settings);
        Outcome outcome;
        GameObject::Create("host").AddComponent<UpdateHost>().StartCoroutine(CheckForUpdate(updates, &outcome));
        RunFor(seconds);
        return outcome;
    }
};

TEST_F(LocalAppUpdateTest, ReportsNoUpdateByDefault) {
    const Outcome outcome = Run({}, 0.5f);
    EXPECT_TRUE(outcome.checked);
    EXPECT_FALSE(outcome.flowStarted);
}

TEST_F(LocalAppUpdateTest, TheImmediateFlowEndsAsScriptedAndDownloadsNothing) {
    struct Case {
        AppUpdateFlowResult result;
        AppUpdateErrorCode error;
    };
    const Case cases[] = {
        {AppUpdateFlowResult::Canceled, AppUpdateErrorCode::ErrorUserCanceled},
        {AppUpdateFlowResult::Failed, AppUpdateErrorCode::ErrorUpdateFailed},
        {AppUpdateFlowResult::Succeeded, AppUpdateErrorCode::NoError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kAppUpdateFlowResultTable.ToString(c.result));
        AppUpdateSettings settings;
        // Without an offered update the routine would return after the check, and flowEnded would
        // stay false.
        settings.updateAvailable = true;
        settings.availableVersionCode = 12;
        settings.flowResult = c.result;
        Time::SetTimeScale(0.0f); // ends on real time
        // The check and the flow run one after the other with their default delays, so the time
        // covers both, plus 0.05 s, which is three frames of 1/60 s.
        const Outcome outcome = Run(settings, 0.3f + 1.0f + 0.05f);
        EXPECT_TRUE(outcome.flowEnded);
        EXPECT_EQ(outcome.flowError, c.error);
    }
    EXPECT_TRUE(log.Contains("app update: the immediate update flow runs (stand-in: nothing is downloaded)"));
}

TEST_F(LocalAppUpdateTest, AFlowThatCannotRunEndsAtTheNextFrameWithItsReason) {
    auto updates = LocalAppUpdate::Create();
    AppUpdateInfo none;
    none.updateAvailability = UpdateAvailability::UpdateNotAvailable;
    // An update exists here, but only the flexible kind is allowed, so an immediate request is
    // refused for another reason than with the info above.
    AppUpdateInfo flexibleOnly;
    flexibleOnly.updateAvailability = UpdateAvailability::UpdateAvailable;
    flexibleOnly.flexibleAllowed = true;
    auto unavailable = updates->StartUpdate(none, AppUpdateOptions::ImmediateAppUpdateOptions());
    auto notAllowed = updates->StartUpdate(flexibleOnly, AppUpdateOptions::ImmediateAppUpdateOptions());
    // A refusal is not reported inside the call; the caller can still yield on the task as on one
    // that runs.
    EXPECT_FALSE(unavailable->IsDone());
    RunFrames(1);
    EXPECT_EQ(AppUpdateError(*unavailable), AppUpdateErrorCode::ErrorUpdateUnavailable);
    EXPECT_EQ(AppUpdateError(*notAllowed), AppUpdateErrorCode::ErrorUpdateNotAllowed);

    AppUpdateSettings failing;
    failing.checkFails = true;
    failing.checkDelay = 0.0;
    updates->SetSettings(failing);
    auto check = updates->GetAppUpdateInfo();
    RunFrames(1);
    EXPECT_TRUE(check->IsFaulted());
    // Refused requests and the failing check are recorded too, in the order of the calls.
    EXPECT_EQ(updates->Calls(),
              (std::vector<std::string>{"StartUpdate Immediate", "StartUpdate Immediate", "GetAppUpdateInfo"}));
}

} // namespace
