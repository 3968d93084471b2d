/*
 * Plays update checks and update flows from the settings, ending each one through the dispatcher
 * after the configured delay. A check turns the settings into an AppUpdateInfo; the caller hands
 * that info back to start a flow, which is refused unless the info offers the requested type. The
 * posted callbacks hold the shared task and copies of what they need, not the service, so they do
 * not depend on it still existing.
 */
#include "engine/platform/LocalAppUpdate.h"

#include "engine/base/Log.h"
#include "engine/platform/ServiceDispatcher.h"

namespace engine {

std::shared_ptr<LocalAppUpdate> LocalAppUpdate::Create(AppUpdateSettings settings) {
    return std::shared_ptr<LocalAppUpdate>(new LocalAppUpdate(settings));
}

std::shared_ptr<ServiceResult<AppUpdateInfo>> LocalAppUpdate::GetAppUpdateInfo() {
    calls.push_back("GetAppUpdateInfo");
    auto task = std::make_shared<ServiceResult<AppUpdateInfo>>("app update check");
    const AppUpdateSettings s = settings; // the store's answer as it stands at the call
    ServiceDispatcher::Post(
        s.checkDelay,
        [task, s] {
            if (s.checkFails) {
                task->Fail(static_cast<int>(AppUpdateErrorCode::ErrorUnknown), "The update check failed.");
                return;
            }
            AppUpdateInfo info;
            info.updateAvailability =
                s.updateAvailable ? UpdateAvailability::UpdateAvailable : UpdateAvailability::UpdateNotAvailable;
            // Without an update the version and both permissions are cleared, whatever the
            // settings say: by default immediateAllowed is true in the settings but false in the
            // answer.
            info.availableVersionCode = s.updateAvailable ? s.availableVersionCode : 0;
            info.immediateAllowed = s.updateAvailable && s.immediateAllowed;
            info.flexibleAllowed = s.updateAvailable && s.flexibleAllowed;
            task->Succeed(info);
        },
        "app update: check");
    return task;
}

std::shared_ptr<ServiceTask> LocalAppUpdate::StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options) {
    const bool immediate = options.type == AppUpdateType::Immediate;
    calls.push_back(std::string("StartUpdate ") + (immediate ? "Immediate" : "Flexible"));
    auto task = std::make_shared<ServiceTask>("app update flow");
    // The decision rests on the info passed in, not on the current settings, so an info from an
    // earlier check still counts after they change. Availability is tested first, so an info
    // without an update ends with ErrorUpdateUnavailable whichever type was asked for.
    if (info.updateAvailability != UpdateAvailability::UpdateAvailable) {
        ServiceDispatcher::Post(
            0.0,
            [task] {
                task->Fail(static_cast<int>(AppUpdateErrorCode::ErrorUpdateUnavailable), "No update is available.");
            },
            "app update: flow refused");
        return task;
    }
    if (!info.IsUpdateTypeAllowed(options)) {
        ServiceDispatcher::Post(
            0.0,
            [task] {
                task->Fail(static_cast<int>(AppUpdateErrorCode::ErrorUpdateNotAllowed),
                           "This kind of update is not allowed now.");
            },
            "app update: flow refused");
        return task;
    }
    Log::Info(std::string("app update: the ") + (immediate ? "immediate" : "flexible") +
              " update flow runs (stand-in: nothing is downloaded)");
    // Copied at the call, so a settings change during the delay does not alter how this flow ends.
    const AppUpdateFlowResult result = settings.flowResult;
    ServiceDispatcher::Post(
        settings.flowDelay,
        [task, result] {
            // Each result ends the task once; a new enumerator without a case here would leave its
            // task pending.
            switch (result) {
            case AppUpdateFlowResult::Succeeded:
                Log::Info("app update: the flow ended as updated (stand-in: the game keeps running)");
                task->Succeed();
                return;
            case AppUpdateFlowResult::Canceled:
                task->Fail(static_cast<int>(AppUpdateErrorCode::ErrorUserCanceled), "The player declined the update.");
                return;
            case AppUpdateFlowResult::Failed:
                task->Fail(static_cast<int>(AppUpdateErrorCode::ErrorUpdateFailed), "The update failed.");
                return;
            }
        },
        "app update: flow");
    return task;
}

} // namespace engine
