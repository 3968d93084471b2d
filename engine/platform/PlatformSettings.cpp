#include "engine/platform/PlatformSettings.h"

#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/platform/ServiceDispatcher.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// An empty `path` means the data folder's file; an empty `loaded` means nothing has been read
// since the start or the last SetPath() or Reload().
struct SettingsState {
    std::optional<std::filesystem::path> path;
    std::optional<PlatformSettingsData> loaded;
};

// A function-local static is built on first call, so the state is ready even for a caller that
// runs during static initialisation.
SettingsState& S() {
    static SettingsState state;
    return state;
}

// Escapes a key for a JSON pointer: "a/b~c" becomes "a~1b~0c". Working one character at a time
// keeps the '~' of a fresh "~1" from being escaped again.
std::string Token(std::string_view key) {
    std::string token;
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

/// One object of the settings document. Every problem is a warning; the value keeps its default.
class Section {
public:
    // A null `object` stands for an absent section, whose readers then leave their outputs alone.
    // The object is borrowed, so the document must outlive the section; the two strings are owned.
    Section(const Json* object, std::string pointer, std::string source)
        : json(object), where(std::move(pointer)), file(std::move(source)) {}

    bool Present() const { return json != nullptr; }

    /// The object `key`, or an absent section (with a warning when `key` holds something else).
    Section Child(std::string_view key, std::initializer_list<std::string_view> known) const {
        const Json* value = Find(key);
        if (value && !value->is_object()) {
            Warn(key, "expected an object");
            // From here a value of the wrong type counts as absent, so it costs one warning and
            // not one for each key expected inside it.
            value = nullptr;
        }
        // The pointer grows with the depth: the root is "", its child "/ads", and the next level
        // "/ads/banner".
        Section child(value, where + "/" + Token(key), file);
        child.WarnUnknown(known);
        return child;
    }

    void Seconds(std::string_view key, double& out) const {
        const Json* value = Find(key);
        if (!value)
            return;
        // The type test must come first, because get<double>() throws on a value that is not a
        // number. A JSON null fails it too and is warned about, while a missing key returned
        // silently above.
        if (!value->is_number() || !std::isfinite(value->get<double>()) || value->get<double>() < 0.0) {
            Warn(key, "expected a number of seconds, 0 or more");
            return;
        }
        const double seconds = value->get<double>();
        if (seconds > ServiceDispatcher::kMaxDelaySeconds)
            Warn(key, "is longer than the longest delay; cut to " +
                          std::to_string(static_cast<int>(ServiceDispatcher::kMaxDelaySeconds)) + " s");
        // A value over the limit is not refused like a negative one; what ClampDelay makes of it
        // is stored.
        out = ServiceDispatcher::ClampDelay(seconds);
    }

    void Bool(std::string_view key, bool& out) const {
        const Json* value = Find(key);
        if (!value)
            return;
        if (!value->is_boolean()) {
            Warn(key, "expected true or false");
            return;
        }
        out = value->get<bool>();
    }

    void Int(std::string_view key, int& out) const {
        const Json* value = Find(key);
        if (!value)
            return;
        // Compared as 64 bits before narrowing, so 3000000000 is refused and not cut to some other
        // int. A number held as floating point fails the first test.
        if (!value->is_number_integer() || value->get<std::int64_t>() < INT32_MIN ||
            value->get<std::int64_t>() > INT32_MAX) {
            Warn(key, "expected a whole number");
            return;
        }
        out = static_cast<int>(value->get<std::int64_t>());
    }

    // Unlike Seconds, takes negative values and sets no upper limit.
    void Number(std::string_view key, double& out) const {
        const Json* value = Find(key);
        if (!value)
            return;
        if (!value->is_number() || !std::isfinite(value->get<double>())) {
            Warn(key, "expected a number");
            return;
        }
        out = value->get<double>();
    }

    // Empty text is a valid value and replaces the default.
    void Text(std::string_view key, std::string& out) const {
        const Json* value = Find(key);
        if (!value)
            return;
        if (!value->is_string()) {
            Warn(key, "expected text");
            return;
        }
        out = value->get<std::string>();
    }

    // Names must match the table exactly, letter case included. `out` is optional, so a caller can
    // tell "not set or not valid" from a value that was chosen.
    template <class E>
    void Enum(std::string_view key, const EnumTable<E>& table, std::optional<E>& out) const {
        const Json* value = Find(key);
        if (!value)
            return;
        std::optional<E> parsed;
        if (value->is_string()) {
            const std::string name = value->get<std::string>();
            for (const auto& entry : table.Entries())
                if (entry.name == name)
                    parsed = entry.value;
        }
        // Reached for an unknown name and for a value that is not text; the warning lists the
        // accepted names in table order.
        if (!parsed) {
            std::string names;
            for (const auto& entry : table.Entries())
                names += (names.empty() ? "" : ", ") + std::string(entry.name);
            Warn(key, "expected one of " + names);
            return;
        }
        out = parsed;
    }

    // Gives null for an absent section as well as for a missing key. A key holding JSON null still
    // gives a pointer, which is how ReadFormat tells `"reward": null` from no reward key. The
    // pointer leads into the document.
    const Json* Find(std::string_view key) const {
        if (!json)
            return nullptr;
        const auto it = json->find(std::string(key));
        return it == json->end() ? nullptr : &*it;
    }

    void Warn(std::string_view key, const std::string& problem) const {
        Log::Warning("platform settings: " + file + ": " + where + "/" + Token(key) + ": " + problem +
                     "; the default stays");
    }

    // Only reports: an unknown key changes no value, and the known ones beside it are still read.
    void WarnUnknown(std::initializer_list<std::string_view> known) const {
        if (!json)
            return;
        for (const auto& item : json->items()) {
            bool isKnown = false;
            for (const std::string_view k : known)
                isKnown = isKnown || item.key() == k;
            if (!isKnown)
                Log::Warning("platform settings: " + file + ": " + where + "/" + Token(item.key()) +
                             ": unknown setting; ignored");
        }
    }

private:
    const Json* json;
    std::string where;
    std::string file;
};

// `load` must be read before `loadError`, since the "no-fill" and "error" modes replace the whole
// error, message included. With "no-fill" and a loadError of "Empty", the code is NoFill and the
// message "Empty"; in the other order the custom message would be lost.
void ReadFormat(const Section& section, AdFormat format, AdFormatSettings& out) {
    if (!section.Present())
        return;
    if (const Json* load = section.Find("load")) {
        // A value that is not text becomes "", which matches no mode and so ends in the warning
        // below.
        const std::string mode = load->is_string() ? load->get<std::string>() : "";
        if (mode == "fill") {
            out.load.fill = true;
        } else if (mode == "no-fill") {
            out.load.fill = false;
            out.load.error = {AdErrorCode::NoFill, "No fill."};
        } else if (mode == "error") {
            out.load.fill = false;
            out.load.error = {AdErrorCode::Internal, "The ad failed to load."};
        } else {
            section.Warn("load", "expected \"fill\", \"no-fill\" or \"error\"");
        }
    }
    section.Text("loadError", out.load.error.message);
    section.Seconds("loadDelay", out.load.delay);
    // Banners have only load and refresh settings; the show settings below are for full-screen
    // formats.
    if (format == AdFormat::Banner) {
        section.Seconds("refreshSeconds", out.refreshSeconds);
        return;
    }
    section.Bool("canShow", out.load.canShow);
    if (const Json* show = section.Find("show")) {
        const std::string mode = show->is_string() ? show->get<std::string>() : "";
        if (mode == "ok" || mode == "fail")
            out.show.fail = mode == "fail";
        else
            section.Warn("show", "expected \"ok\" or \"fail\"");
    }
    section.Text("showError", out.show.error.message);
    section.Seconds("openDelay", out.show.openDelay);
    section.Seconds("closeAfter", out.show.closeAfter);
    if (format != AdFormat::Rewarded)
        return;
    section.Seconds("rewardAfter", out.show.rewardAfter);
    // Three cases: a missing key keeps the default reward, null removes it, and an object changes
    // it field by field.
    if (const Json* reward = section.Find("reward")) {
        if (reward->is_null()) {
            out.show.reward.reset(); // closed before the reward was earned
        } else {
            const Section r = section.Child("reward", {"type", "amount"});
            // Not present here means the value had the wrong type; Child has already warned, and
            // the reward stays as it was.
            if (r.Present()) {
                // Starts from the current reward, so {"amount": 5} changes the amount and keeps
                // the type; where there is no reward to start from, it gives 5 "coins".
                AdReward value = out.show.reward.value_or(AdReward{"coins", 1.0});
                r.Text("type", value.type);
                r.Number("amount", value.amount);
                out.show.reward = value;
            }
        }
    }
}

} // namespace

std::filesystem::path PlatformSettings::Path() {
    if (S().path)
        return *S().path;
    try {
        // A failure to find the data folder ends as an empty path, which Current() takes as "use
        // the defaults" without trying to read.
        return DataFolder::persistentDataPath() / kFileName;
    } catch (const std::exception& e) {
        Log::Warning(std::string("platform settings: no data folder; the stand-ins use their defaults: ") + e.what());
        return {};
    }
}

void PlatformSettings::SetPath(const std::filesystem::path& file) {
    // An empty path is stored as no path at all, so that Path() falls back to the data folder.
    S().path = file.empty() ? std::nullopt : std::optional<std::filesystem::path>(file);
    S().loaded.reset();
}

const PlatformSettingsData& PlatformSettings::Current() {
    SettingsState& s = S();
    // Defaults that stand in for a missing or unreadable file are kept as well, so a file created
    // later counts only after Reload() or SetPath().
    if (!s.loaded) {
        const std::filesystem::path file = Path();
        s.loaded = file.empty() ? PlatformSettingsData{} : Load(file);
    }
    return *s.loaded;
}

void PlatformSettings::Reload() { S().loaded.reset(); }

PlatformSettingsData PlatformSettings::Load(const std::filesystem::path& file) {
    std::optional<std::string> text;
    try {
        text = FileSystem::ReadIfExists(file);
    } catch (const IoError& e) {
        Log::Warning(std::string("platform settings: ") + e.what() + "; the stand-ins use their defaults");
        return {};
    }
    // A missing file is a normal case and gives the defaults without a warning, unlike the read
    // error above.
    if (!text)
        return {};
    return Parse(*text, file.string());
}

PlatformSettingsData PlatformSettings::Parse(std::string_view text, std::string_view source) {
    PlatformSettingsData data;
    Json doc;
    try {
        doc = JsonMapper::Parse(text, source);
    } catch (const JsonError& e) {
        Log::Warning(std::string("platform settings: ") + e.what() + "; the stand-ins use their defaults");
        return data;
    }
    if (!doc.is_object()) {
        Log::Warning("platform settings: " + std::string(source) +
                     ": expected an object; the stand-ins use their defaults");
        return data;
    }
    // Every section below points into `doc`, which therefore has to stay alive and unchanged until
    // the last value is read.
    const Section settings(&doc, "", std::string(source));
    settings.WarnUnknown({"device", "ads", "remoteConfig", "appUpdate"});

    const Section device = settings.Child("device", {"internetReachability", "language"});
    // Accepts true or false as a short form besides the enum names: true stands for
    // ReachableViaLocalAreaNetwork. Anything else, a missing key included, goes to Enum.
    if (const Json* reach = device.Find("internetReachability"); reach && reach->is_boolean())
        data.device.internetReachability =
            reach->get<bool>() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    else
        device.Enum("internetReachability", kNetworkReachabilityTable, data.device.internetReachability);
    device.Enum("language", kSystemLanguageTable, data.device.language);

    const Section ads = settings.Child("ads", {"initDelay", "appOpen", "interstitial", "rewarded", "banner"});
    ads.Seconds("initDelay", data.ads.initDelay);
    // Named lists because two formats share this one; a named initializer_list keeps its array
    // alive as long as the variable, so it is still valid in each Child call.
    const std::initializer_list<std::string_view> fullScreenKeys = {"load", "loadError", "loadDelay", "canShow",
                                                                    "show", "showError", "openDelay", "closeAfter"};
    const std::initializer_list<std::string_view> rewardedKeys = {"load",        "loadError", "loadDelay", "canShow",
                                                                  "show",        "showError", "openDelay", "closeAfter",
                                                                  "rewardAfter", "reward"};
    ReadFormat(ads.Child("appOpen", fullScreenKeys), AdFormat::AppOpen, data.ads.appOpen);
    ReadFormat(ads.Child("interstitial", fullScreenKeys), AdFormat::Interstitial, data.ads.interstitial);
    ReadFormat(ads.Child("rewarded", rewardedKeys), AdFormat::Rewarded, data.ads.rewarded);
    ReadFormat(ads.Child("banner", {"load", "loadError", "loadDelay", "refreshSeconds"}), AdFormat::Banner,
               data.ads.banner);

    const Section remote =
        settings.Child("remoteConfig", {"file", "defaultsDelay", "fetchDelay", "activateDelay", "fail", "failMessage"});
    std::string file;
    remote.Text("file", file);
    // Without the key this assigns an empty path, the value that selects the default file in the
    // data folder.
    data.remoteConfig.file = file;
    remote.Seconds("defaultsDelay", data.remoteConfig.defaultsDelay);
    remote.Seconds("fetchDelay", data.remoteConfig.fetchDelay);
    remote.Seconds("activateDelay", data.remoteConfig.activateDelay);
    remote.Bool("fail", data.remoteConfig.fail);
    remote.Text("failMessage", data.remoteConfig.failMessage);

    const Section update =
        settings.Child("appUpdate", {"updateAvailable", "availableVersionCode", "immediateAllowed", "flexibleAllowed",
                                     "checkFails", "checkDelay", "flowResult", "flowDelay"});
    update.Bool("updateAvailable", data.appUpdate.updateAvailable);
    update.Int("availableVersionCode", data.appUpdate.availableVersionCode);
    update.Bool("immediateAllowed", data.appUpdate.immediateAllowed);
    update.Bool("flexibleAllowed", data.appUpdate.flexibleAllowed);
    update.Bool("checkFails", data.appUpdate.checkFails);
    update.Seconds("checkDelay", data.appUpdate.checkDelay);
    // Enum fills an optional while the setting is a plain value, so it goes through `flow` and is
    // copied only when a valid name was given.
    std::optional<AppUpdateFlowResult> flow;
    update.Enum("flowResult", kAppUpdateFlowResultTable, flow);
    if (flow)
        data.appUpdate.flowResult = *flow;
    update.Seconds("flowDelay", data.appUpdate.flowDelay);
    return data;
}

} // namespace engine
