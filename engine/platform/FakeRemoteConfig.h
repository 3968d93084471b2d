#pragma once

#include "engine/platform/LocalRemoteConfig.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

/// The local remote-configuration service with its remote values held in memory, for tests:
/// a fetch answers with the values set here, or fails while none are set (as a missing file
/// does), or fails with the next queued failure. Every delay is 0 (answers at the next frame)
/// unless the settings say otherwise.
class FakeRemoteConfig final : public LocalRemoteConfig {
public:
    static std::shared_ptr<FakeRemoteConfig> Create(RemoteConfigSettings settings = Immediate());

    /// What the remote side holds from now on.
    void SetRemoteValues(std::map<std::string, ConfigDefault> values);
    /// No remote values: fetches fail.
    void ClearRemoteValues() { remote.reset(); }
    /// The next fetch fails with `message`, whatever the values.
    void FailNextFetch(std::string message = "The fetch failed.");

    static RemoteConfigSettings Immediate();

protected:
    std::optional<std::map<std::string, std::string>> ReadRemote(RemoteConfigError& kind, std::string& error) override;

private:
    explicit FakeRemoteConfig(RemoteConfigSettings value) : LocalRemoteConfig(std::move(value)) {}

    std::optional<std::map<std::string, std::string>> remote;
    std::deque<std::string> failures;
};

} // namespace engine
