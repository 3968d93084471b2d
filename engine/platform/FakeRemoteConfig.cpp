/*
 * Answers configuration fetches from a map in memory, with a queue of one-time failures that goes
 * before it.
 */
#include "engine/platform/FakeRemoteConfig.h"

namespace engine {

std::shared_ptr<FakeRemoteConfig> FakeRemoteConfig::Create(RemoteConfigSettings settings) {
    return std::shared_ptr<FakeRemoteConfig>(new FakeRemoteConfig(std::move(settings)));
}

RemoteConfigSettings FakeRemoteConfig::Immediate() {
    RemoteConfigSettings s;
    s.defaultsDelay = 0.0;
    s.fetchDelay = 0.0;
    s.activateDelay = 0.0;
    return s;
}

void FakeRemoteConfig::SetRemoteValues(std::map<std::string, ConfigDefault> values) {
    // Starts from an empty map, so keys of an earlier call do not survive. An empty `values` still
    // counts as set, and fetches then succeed with no entries.
    remote.emplace();
    for (auto& [key, value] : values)
        (*remote)[key] = std::move(value.text);
}

void FakeRemoteConfig::FailNextFetch(std::string message) { failures.push_back(std::move(message)); }

std::optional<std::map<std::string, std::string>> FakeRemoteConfig::ReadRemote(RemoteConfigError& kind,
                                                                               std::string& error) {
    // The order matters: a queued failure is used up first, then the settings' lasting failure
    // applies, and only then are the values looked at.
    if (!failures.empty()) {
        kind = RemoteConfigError::FetchFailed;
        error = std::move(failures.front());
        failures.pop_front();
        return std::nullopt;
    }
    if (Settings().fail) {
        kind = RemoteConfigError::FetchFailed;
        error = Settings().failMessage;
        return std::nullopt;
    }
    if (!remote) {
        kind = RemoteConfigError::NoValues;
        error = "no remote values set";
        return std::nullopt;
    }
    // Returns a copy, so later fetches find the same values.
    return remote;
}

} // namespace engine
