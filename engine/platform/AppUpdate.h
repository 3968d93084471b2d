#pragma once

#include "engine/base/EnumTable.h"
#include "engine/platform/ServiceTask.h"

#include <memory>

namespace engine {

enum class UpdateAvailability { Unknown, UpdateNotAvailable, UpdateAvailable, DeveloperTriggeredUpdateInProgress };

inline constexpr EnumName<UpdateAvailability> kUpdateAvailabilityNames[] = {
    {UpdateAvailability::Unknown, "Unknown"},
    {UpdateAvailability::UpdateNotAvailable, "UpdateNotAvailable"},
    {UpdateAvailability::UpdateAvailable, "UpdateAvailable"},
    {UpdateAvailability::DeveloperTriggeredUpdateInProgress, "DeveloperTriggeredUpdateInProgress"},
};
inline constexpr EnumTable<UpdateAvailability> kUpdateAvailabilityTable{"UpdateAvailability", kUpdateAvailabilityNames};

enum class AppUpdateType { Immediate, Flexible };

/// Why an update operation failed (the task's ErrorCode).
enum class AppUpdateErrorCode {
    NoError,
    ErrorUnknown,
    ErrorUpdateUnavailable, // the flow was started without an available update
    ErrorUpdateNotAllowed,  // the store does not allow this kind of update now
    ErrorUserCanceled,      // the player declined the update
    ErrorUpdateFailed,
};

struct AppUpdateOptions {
    AppUpdateType type = AppUpdateType::Immediate;
    bool allowAssetPackDeletion = false;

    static AppUpdateOptions ImmediateAppUpdateOptions(bool allowAssetPackDeletion = false) {
        return {AppUpdateType::Immediate, allowAssetPackDeletion};
    }
};

/// What the store says about updates.
struct AppUpdateInfo {
    UpdateAvailability updateAvailability = UpdateAvailability::Unknown;
    int availableVersionCode = 0;
    bool immediateAllowed = false;
    bool flexibleAllowed = false;

    bool IsUpdateTypeAllowed(const AppUpdateOptions& options) const {
        return options.type == AppUpdateType::Immediate ? immediateAllowed : flexibleAllowed;
    }
};

/// The failure code of an update operation (NoError while running or after a success).
inline AppUpdateErrorCode AppUpdateError(const ServiceTask& task) {
    return task.IsFaulted() ? static_cast<AppUpdateErrorCode>(task.ErrorCode()) : AppUpdateErrorCode::NoError;
}

/// The app store's in-app update service. Both operations end at step 1 of a later frame within
/// their configured delay; routines wait for them with `co_yield`. Nothing is ever downloaded.
class AppUpdate {
public:
    virtual ~AppUpdate() = default;

    /// Asks the store whether an update is available.
    virtual std::shared_ptr<ServiceResult<AppUpdateInfo>> GetAppUpdateInfo() = 0;
    /// Runs the update flow of `options` for `info`; the task ends when the flow has ended:
    /// success when the update went through, else the reason (`AppUpdateError`).
    virtual std::shared_ptr<ServiceTask> StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options) = 0;

    /// The installed service (the game's "update manager"); the first use installs the local
    /// stand-in configured by the platform settings file (see PlatformSettings).
    static AppUpdate& Instance();
    static std::shared_ptr<AppUpdate> SharedInstance();
    /// Installs `service`; null goes back to a fresh default.
    static void SetInstance(std::shared_ptr<AppUpdate> service);
};

} // namespace engine
