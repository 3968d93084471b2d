#pragma once

#include "engine/platform/RemoteConfig.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The stand-in's behaviour (the "remoteConfig" section of the platform settings). Delays are
/// seconds of real time.
struct RemoteConfigSettings {
    /// The remote values: a JSON object of keys to numbers, booleans or text. Empty: the file
    /// "remote_config.json" in the data folder; a relative path is taken from the data folder.
    std::filesystem::path file;
    double defaultsDelay = 0.0;
    double fetchDelay = 0.5;
    double activateDelay = 0.0;
    bool fail = false; // every fetch fails with `failMessage`
    std::string failMessage = "The fetch failed.";
};

/// The local remote-configuration service: a fetch reads the values file when its answer is
/// due (so a file written meanwhile counts); a missing or unreadable file is a failed fetch
/// and the defaults stay in force. Made only through `Create`.
class LocalRemoteConfig : public RemoteConfig, public std::enable_shared_from_this<LocalRemoteConfig> {
public:
    static std::shared_ptr<LocalRemoteConfig> Create(RemoteConfigSettings settings = {});

    std::shared_ptr<ServiceTask> SetDefaultsAsync(std::map<std::string, ConfigDefault> defaults) override;
    std::shared_ptr<ServiceTask> FetchAsync(double cacheExpirationSeconds) override;
    std::shared_ptr<ServiceResult<bool>> ActivateAsync() override;
    const ConfigInfo& Info() const override { return info; }
    std::map<std::string, ConfigValue> AllValues() const override;
    ConfigValue GetValue(std::string_view key) const override;

    const RemoteConfigSettings& Settings() const { return settings; }
    void SetSettings(RemoteConfigSettings value) { settings = std::move(value); }
    /// The values file that a fetch reads now.
    std::filesystem::path ValuesFile() const;

    /// The calls in order ("SetDefaults 5", "Fetch 0", "Activate"), for tests.
    const std::vector<std::string>& Calls() const { return calls; }

protected:
    explicit LocalRemoteConfig(RemoteConfigSettings settings);

    /// The remote values now, or none with the reason in `error` and its kind in `kind`.
    virtual std::optional<std::map<std::string, std::string>> ReadRemote(RemoteConfigError& kind, std::string& error);

private:
    void EndFetch(const std::shared_ptr<ServiceTask>& task, std::optional<std::map<std::string, std::string>> values,
                  RemoteConfigError kind, const std::string& error);

    RemoteConfigSettings settings;
    ConfigInfo info;
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> active;
    std::optional<std::map<std::string, std::string>> fetched; // the last fetched values
    bool fetchedIsNew = false;                                 // fetched and not activated yet
    std::optional<double> lastSuccess;                         // real time of the last good fetch
    std::vector<std::string> calls;
};

} // namespace engine
