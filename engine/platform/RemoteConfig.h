#pragma once

#include "engine/platform/ServiceTask.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// One configuration value. Values travel as text, as the original service keeps them.
class ConfigValue {
public:
    /// Static: the key is known nowhere (empty text); Default: from the defaults; Remote: fetched
    /// and activated.
    enum class Source { Static, Default, Remote };

    ConfigValue() = default;
    ConfigValue(std::string text, Source from) : value(std::move(text)), source(from) {}

    /// The text as a number, read without the locale ("2.9" is 2.9); "true" and "false" (JSON
    /// booleans in the values file) read as 1 and 0; anything else as 0.
    double DoubleValue() const;
    /// The text as a whole number; a fractional number is truncated ("2.9" is 2); else 0.
    std::int64_t LongValue() const;
    /// True for "1", "true", "t", "yes", "y", "on" and every number other than 0, in any letter case.
    bool BooleanValue() const;
    const std::string& StringValue() const { return value; }
    Source GetSource() const { return source; }

private:
    std::string value;
    Source source = Source::Static;
};

/// A default value, boxed: an integer, a number, a bool or text (kept as its text).
struct ConfigDefault {
    ConfigDefault(int v);
    ConfigDefault(std::int64_t v);
    ConfigDefault(double v);
    ConfigDefault(bool v);
    ConfigDefault(const char* v);
    ConfigDefault(std::string v);

    std::string text;
};

enum class LastFetchStatus { Success, Failure, Pending };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending; // Pending until a fetch has ended
    std::int64_t fetchTimeTicks = 0;                            // UTC ticks of the last successful fetch; 0: none yet
    std::string lastFailure;                                    // why the last fetch failed; empty after a success
};

/// Why a fetch failed (the task's ErrorCode).
enum class RemoteConfigError { None, NoValues, BadValues, FetchFailed };

/// The remote-configuration service: defaults, a fetch of the remote values, their activation,
/// and the active values. Every call answers through a task that ends at step 1 of a later
/// frame, within its configured delay; a fetch always ends, in success or failure.
/// Main thread only.
class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    /// The defaults take effect when the task ends.
    virtual std::shared_ptr<ServiceTask> SetDefaultsAsync(std::map<std::string, ConfigDefault> defaults) = 0;
    /// Fetches the remote values (not active until `ActivateAsync`). With a cache age above 0 a
    /// fetch that succeeded no longer than that ago is reused; 0 always fetches.
    virtual std::shared_ptr<ServiceTask> FetchAsync(double cacheExpirationSeconds) = 0;
    /// Makes the last fetched values active; the result is true when there were fetched values
    /// that were not active yet.
    virtual std::shared_ptr<ServiceResult<bool>> ActivateAsync() = 0;
    virtual const ConfigInfo& Info() const = 0;
    /// Every key of the defaults and the active values; an active value wins over a default.
    virtual std::map<std::string, ConfigValue> AllValues() const = 0;
    /// The active value, else the default, else an empty Static value.
    virtual ConfigValue GetValue(std::string_view key) const = 0;

    /// The installed service; the first use installs the local stand-in configured by the
    /// platform settings file (see PlatformSettings).
    static RemoteConfig& Instance();
    static std::shared_ptr<RemoteConfig> SharedInstance();
    /// Installs `service`; null goes back to a fresh default.
    static void SetInstance(std::shared_ptr<RemoteConfig> service);
};

} // namespace engine
