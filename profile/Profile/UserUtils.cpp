#include "profile/Profile/UserUtils.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/Xml.h"
#include "engine/data/Prefs.h"

#include "profile/Profile/CurrentUser.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

/// The stored value of `key` when it is a text; none when it is a number (or anything else).
std::optional<std::string> StoredText(const char* key) {
    // The preferences give the default for a value of another type; two defaults tell them apart.
    const std::string a = engine::Prefs::GetString(key, "\x01");
    if (a != "\x01")
        return a;
    if (engine::Prefs::GetString(key, "\x02") == "\x01")
        return a; // the stored text really is "\x01"
    return std::nullopt;
}

/// The stored value as text, when it is a number.
std::optional<std::string> StoredNumberText(const char* key) {
    if (engine::Prefs::GetInt(key, INT_MIN) == engine::Prefs::GetInt(key, INT_MAX))
        return std::to_string(engine::Prefs::GetInt(key));
    if (engine::Prefs::GetFloat(key, -1.0f) == engine::Prefs::GetFloat(key, 1.0f))
        return engine::FloatToString(engine::Prefs::GetFloat(key));
    return std::nullopt;
}

std::string FreeCorruptKey() {
    std::string key = UserUtils::kCorruptKey;
    for (int n = 2; engine::Prefs::HasKey(key); ++n)
        key = std::string(UserUtils::kCorruptKey) + "-" + std::to_string(n);
    return key;
}

/// A stored value that is no readable profile.
struct Rejected {
    std::string value;   // as text, to keep aside
    std::string problem; // why it was rejected
};

/// What the stored preferences hold under "currentUser".
struct Stored {
    std::shared_ptr<CurrentUser> user; // the stored profile; a fresh one when none can be read
    std::optional<Rejected> rejected;  // set when there was a value but no readable profile
};

Stored ReadStored() {
    if (!engine::Prefs::HasKey(UserUtils::kProfileKey))
        return {CurrentUser::Create(), std::nullopt};
    const std::optional<std::string> text = StoredText(UserUtils::kProfileKey);
    if (!text) {
        if (std::optional<std::string> number = StoredNumberText(UserUtils::kProfileKey))
            return {CurrentUser::Create(),
                    Rejected{std::move(*number), "it holds a number, not the profile's XML text"}};
        // An object, an array, true, false or null: its JSON text is what can be kept.
        return {CurrentUser::Create(), Rejected{engine::Prefs::FindJsonText(UserUtils::kProfileKey).value_or("null"),
                                                "it holds a JSON value that is not the profile's XML text"}};
    }
    try {
        return {CurrentUser::Deserialize(*text, UserUtils::kProfileKey), std::nullopt};
    } catch (const engine::XmlError& e) {
        return {CurrentUser::Create(), Rejected{*text, e.what()}};
    }
}

/// Copies the rejected profile aside; it is written with the preferences' next save, together
/// with the fresh profile that replaces it.
void KeepRejected(const Rejected& rejected) {
    const std::string aside = FreeCorruptKey();
    engine::Prefs::SetString(aside, rejected.value);
    engine::Log::Warning("profile: cannot read the stored preference \"" + std::string(UserUtils::kProfileKey) +
                         "\" (" + rejected.problem + "); copied it to \"" + aside + "\" and started a fresh profile");
}

} // namespace

void UserUtils::WriteProfileOnDevice(const CurrentUser& user) {
    engine::Prefs::SetString(kProfileKey, user.Serialize());
    engine::Prefs::Save();
}

std::shared_ptr<CurrentUser> UserUtils::ReadProfileFromDevice() {
    Stored stored = ReadStored();
    if (stored.rejected)
        KeepRejected(*stored.rejected);
    return std::move(stored.user);
}

std::shared_ptr<CurrentUser> UserUtils::ViewProfileOnDevice() { return ReadStored().user; }

void UserUtils::RemoveProfileFromDevice() { engine::Prefs::DeleteKey(kProfileKey); }
