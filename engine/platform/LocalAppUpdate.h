#pragma once

#include "engine/base/EnumTable.h"
#include "engine/platform/AppUpdate.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// How the player's update flow ends in the stand-in.
enum class AppUpdateFlowResult { Succeeded, Canceled, Failed };

inline constexpr EnumName<AppUpdateFlowResult> kAppUpdateFlowResultNames[] = {
    {AppUpdateFlowResult::Succeeded, "succeeded"},
    {AppUpdateFlowResult::Canceled, "canceled"},
    {AppUpdateFlowResult::Failed, "failed"},
};
inline constexpr EnumTable<AppUpdateFlowResult> kAppUpdateFlowResultTable{"AppUpdateFlowResult",
                                                                          kAppUpdateFlowResultNames};

/// The stand-in's behaviour (the "appUpdate" section of the platform settings). By default no
/// update is available. Delays are seconds of real time.
struct AppUpdateSettings {
    bool updateAvailable = false;
    int availableVersionCode = 0;
    bool immediateAllowed = true;
    bool flexibleAllowed = false;
    bool checkFails = false; // the availability check itself fails
    double checkDelay = 0.3;
    AppUpdateFlowResult flowResult = AppUpdateFlowResult::Canceled;
    double flowDelay = 1.0;
};

/// The local update service: answers from `AppUpdateSettings`, which tests set directly. Its
/// update flow downloads and installs nothing; it only reports how it ended. Made only
/// through `Create`.
class LocalAppUpdate final : public AppUpdate {
public:
    static std::shared_ptr<LocalAppUpdate> Create(AppUpdateSettings settings = {});

    std::shared_ptr<ServiceResult<AppUpdateInfo>> GetAppUpdateInfo() override;
    std::shared_ptr<ServiceTask> StartUpdate(const AppUpdateInfo& info, const AppUpdateOptions& options) override;

    const AppUpdateSettings& Settings() const { return settings; }
    /// Applies to operations started afterwards.
    void SetSettings(AppUpdateSettings value) { settings = value; }

    /// The calls in order ("GetAppUpdateInfo", "StartUpdate Immediate"), for tests.
    const std::vector<std::string>& Calls() const { return calls; }

private:
    explicit LocalAppUpdate(AppUpdateSettings value) : settings(value) {}

    AppUpdateSettings settings;
    std::vector<std::string> calls;
};

} // namespace engine
