/*
 * Serves configuration values from a local JSON file in two steps: a fetch reads the file into
 * `fetched`, and an activation copies that into `active`, which is what lookups see. Lookups
 * prefer `active` and fall back to `defaults`, so fetched values stay invisible until they are
 * activated. Operations finish in dispatcher callbacks that hold only a weak link to the service,
 * so pending work does not keep it alive and has to handle its absence.
 */
#include "engine/platform/LocalRemoteConfig.h"

#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/data/DataFolder.h"
#include "engine/platform/ServiceDispatcher.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Time.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace engine {
namespace {

const char* const kDefaultFileName = "remote_config.json";

/// The value as the service keeps it: JSON numbers and booleans as their JSON text, text as it is.
std::optional<std::string> ValueText(const nlohmann::ordered_json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    if (value.is_number_integer() || value.is_number_unsigned())
        return value.dump();
    // Floats are formatted by DoubleToString, as the fetch log is, while integers keep the JSON
    // library's own text.
    if (value.is_number_float())
        return DoubleToString(value.get<double>());
    // Null, arrays and objects have no text form here; the caller leaves such keys out.
    return std::nullopt;
}

/// `key` as one reference token of a JSON pointer ("~" and "/" escaped).
std::string PointerToken(const std::string& key) {
    std::string token;
    // One pass over the source, so the "~" of an inserted escape is not escaped again: "a/b~c"
    // becomes "a~1b~0c".
    for (const char c : key) {
        if (c == '~')
            token += "~0";
        else if (c == '/')
            token += "~1";
        else
            token += c;
    }
    return token;
}

} // namespace

// The shared_ptr must own the object from the start: the operations take weak_from_this(), which
// would be empty otherwise, and their callbacks would act as if the service were gone.
std::shared_ptr<LocalRemoteConfig> LocalRemoteConfig::Create(RemoteConfigSettings settings) {
    return std::shared_ptr<LocalRemoteConfig>(new LocalRemoteConfig(std::move(settings)));
}

LocalRemoteConfig::LocalRemoteConfig(RemoteConfigSettings value) : settings(std::move(value)) {}

// An absolute path is used as it is, a relative one is placed under the persistent data folder,
// and an empty one means the default file name there. An empty result means that the folder could
// not be determined; ReadRemote then reports NoValues.
std::filesystem::path LocalRemoteConfig::ValuesFile() const {
    if (settings.file.is_absolute())
        return settings.file;
    const std::filesystem::path name = settings.file.empty() ? std::filesystem::path(kDefaultFileName) : settings.file;
    try {
        return DataFolder::persistentDataPath() / name;
    } catch (const std::exception& e) {
        Log::Warning(std::string("remote config: no data folder for the values file: ") + e.what());
        return {};
    }
}

// Merges into the defaults: a repeated key is replaced, and keys from earlier calls stay. The
// values take effect when the callback runs, not at the call, so wait for the task before relying
// on them. The task succeeds even if the service is gone by then.
std::shared_ptr<ServiceTask> LocalRemoteConfig::SetDefaultsAsync(std::map<std::string, ConfigDefault> values) {
    calls.push_back("SetDefaults " + std::to_string(values.size()));
    auto task = std::make_shared<ServiceTask>("remote config defaults");
    std::weak_ptr<LocalRemoteConfig> weak = weak_from_this();
    ServiceDispatcher::Post(
        settings.defaultsDelay,
        [weak, task, values = std::move(values)] {
            if (const auto self = weak.lock())
                for (const auto& [key, value] : values)
                    self->defaults[key] = value.text;
            task->Succeed();
        },
        "remote config: defaults");
    return task;
}

std::shared_ptr<ServiceTask> LocalRemoteConfig::FetchAsync(double cacheExpirationSeconds) {
    calls.push_back("Fetch " + DoubleToString(cacheExpirationSeconds));
    auto task = std::make_shared<ServiceTask>("remote config fetch");
    std::weak_ptr<LocalRemoteConfig> weak = weak_from_this();
    const double now = Time::GetClock().RealSeconds();
    // The limit is inclusive: after a success at 100 s with an expiration of 60, a call at 160 is
    // still answered from `fetched`, and one at 161 reads the file. Zero or a negative expiration
    // forces a read.
    if (cacheExpirationSeconds > 0.0 && lastSuccess && fetched && now - *lastSuccess <= cacheExpirationSeconds) {
        // Fresh enough: answered from the last fetch, without reading the file again.
        ServiceDispatcher::Post(
            0.0,
            [weak, task] {
                if (const auto self = weak.lock())
                    self->EndFetch(task, self->fetched, RemoteConfigError::None, {});
                else
                    task->Fail(static_cast<int>(RemoteConfigError::FetchFailed), "The service was replaced.");
            },
            "remote config: fetch (cached)");
        return task;
    }
    ServiceDispatcher::Post(
        settings.fetchDelay,
        [weak, task] {
            const auto self = weak.lock();
            if (!self) {
                task->Fail(static_cast<int>(RemoteConfigError::FetchFailed), "The service was replaced.");
                return;
            }
            // The file and the failure setting are read now, after the delay, so changes made
            // since the call count.
            RemoteConfigError kind = RemoteConfigError::None;
            std::string error;
            auto values = self->ReadRemote(kind, error);
            self->EndFetch(task, std::move(values), kind, error);
        },
        "remote config: fetch");
    return task;
}

// Common end of cached and real fetches; missing `values` mean failure. A failure leaves
// `fetched`, `active` and `lastSuccess` alone, so values from an earlier fetch can still be
// activated.
void LocalRemoteConfig::EndFetch(const std::shared_ptr<ServiceTask>& task,
                                 std::optional<std::map<std::string, std::string>> values, RemoteConfigError kind,
                                 const std::string& error) {
    if (!values) {
        info.lastFetchStatus = LastFetchStatus::Failure;
        info.lastFailure = error;
        // A failed task must not carry None as its code, so that case becomes FetchFailed.
        task->Fail(static_cast<int>(kind == RemoteConfigError::None ? RemoteConfigError::FetchFailed : kind), error);
        return;
    }
    info.lastFetchStatus = LastFetchStatus::Success;
    info.lastFailure.clear();
    info.fetchTimeTicks = Time::UtcNowTicks();
    // Compared before `fetched` is overwritten below. Fetching {a:1}, activating and fetching
    // {a:1} again leaves nothing to activate, while {a:2} does. The flag is only raised here, so
    // an equal fetch does not cancel an activation still due.
    if (!fetched || *fetched != *values || !lastSuccess)
        fetchedIsNew = true;
    fetched = std::move(values);
    lastSuccess = Time::GetClock().RealSeconds();
    task->Succeed();
}

// A result of false is not an error: there was nothing new to activate, or the service is gone.
std::shared_ptr<ServiceResult<bool>> LocalRemoteConfig::ActivateAsync() {
    calls.push_back("Activate");
    auto task = std::make_shared<ServiceResult<bool>>("remote config activation");
    std::weak_ptr<LocalRemoteConfig> weak = weak_from_this();
    ServiceDispatcher::Post(
        settings.activateDelay,
        [weak, task] {
            const auto self = weak.lock();
            if (!self || !self->fetched || !self->fetchedIsNew) {
                task->Succeed(false);
                return;
            }
            // Replaces the whole map, so a key missing from the latest fetch falls back to its
            // default. `fetched` is kept for cached answers and for the comparison in EndFetch.
            self->active = *self->fetched;
            self->fetchedIsNew = false;
            task->Succeed(true);
        },
        "remote config: activate");
    return task;
}

// Defaults go in first so that active values overwrite them, the same precedence as in GetValue.
std::map<std::string, ConfigValue> LocalRemoteConfig::AllValues() const {
    std::map<std::string, ConfigValue> all;
    for (const auto& [key, text] : defaults)
        all[key] = ConfigValue(text, ConfigValue::Source::Default);
    for (const auto& [key, text] : active)
        all[key] = ConfigValue(text, ConfigValue::Source::Remote);
    return all;
}

ConfigValue LocalRemoteConfig::GetValue(std::string_view key) const {
    const std::string k(key);
    if (const auto it = active.find(k); it != active.end())
        return ConfigValue(it->second, ConfigValue::Source::Remote);
    if (const auto it = defaults.find(k); it != defaults.end())
        return ConfigValue(it->second, ConfigValue::Source::Default);
    // A key unknown to both maps gives a default-constructed value, not an error.
    return {};
}

// Returns the file's values, or none with `kind` and `error` filled in. The configured failure is
// tested first, before the file is touched.
std::optional<std::map<std::string, std::string>> LocalRemoteConfig::ReadRemote(RemoteConfigError& kind,
                                                                                std::string& error) {
    if (settings.fail) {
        kind = RemoteConfigError::FetchFailed;
        error = settings.failMessage;
        return std::nullopt;
    }
    const std::filesystem::path file = ValuesFile();
    std::optional<std::string> text;
    try {
        // With an empty path `text` stays unset, which ends as NoValues below, like a file that
        // does not exist.
        if (!file.empty())
            text = FileSystem::ReadIfExists(file);
    } catch (const IoError& e) {
        kind = RemoteConfigError::NoValues;
        error = e.what();
        Log::Warning("remote config: " + error);
        return std::nullopt;
    }
    if (!text) {
        kind = RemoteConfigError::NoValues;
        error = "no values file '" + file.string() + "'";
        Log::Info("remote config: fetch failed: " + error);
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    try {
        const nlohmann::ordered_json doc = JsonMapper::Parse(*text, file.string());
        // Thrown inside the try, so a document such as [1, 2] ends as BadValues just like
        // malformed JSON. An empty object is a valid answer with no values.
        if (!doc.is_object())
            throw JsonError(file.string(), "", "expected an object of keys to values");
        // One unusable value does not fail the fetch: {"a": 1, "b": [2]} yields a = "1" and a
        // warning that names /b.
        for (const auto& [key, value] : doc.items()) {
            if (auto v = ValueText(value))
                values[key] = std::move(*v);
            else
                Log::Warning("remote config: " + file.string() + ": /" + PointerToken(key) +
                             ": expected a number, a boolean or text; the key is left out");
        }
    } catch (const JsonError& e) {
        kind = RemoteConfigError::BadValues;
        error = e.what();
        Log::Warning("remote config: fetch failed: " + error);
        return std::nullopt;
    }
    return values;
}

} // namespace engine
