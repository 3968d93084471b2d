#include "profile/Profile/UserUtils.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/Xml.h"
#include "engine/data/Prefs.h"

#include "profile/Profile/CurrentUser.h"

#include <climits>
#include <optional>
#include <string>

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

/// Copies the rejected profile aside; it is written with the preferences' next save, together
/// with the fresh profile that replaces it.
void KeepRejected(const std::optional<std::string>& text, const std::string& problem) {
    const std::string aside = FreeCorruptKey();
    if (text) {
        engine::Prefs::SetString(aside, *text);
        engine::Log::Warning("profile: cannot read the stored preference \"" + std::string(UserUtils::kProfileKey) +
                             "\" (" + problem + "); copied it to \"" + aside + "\" and started a fresh profile");
    } else {
        engine::Log::Warning("profile: cannot read the stored preference \"" + std::string(UserUtils::kProfileKey) +
                             "\" (" + problem + "); started a fresh profile");
    }
}

} // namespace

void UserUtils::WriteProfileOnDevice(const CurrentUser& user) {
    engine::Prefs::SetString(kProfileKey, user.Serialize());
    engine::Prefs::Save();
}

std::shared_ptr<CurrentUser> UserUtils::ReadProfileFromDevice() {
    if (!engine::Prefs::HasKey(kProfileKey))
        return CurrentUser::Create();
    const std::optional<std::string> text = StoredText(kProfileKey);
    if (!text) {
        const std::optional<std::string> number = StoredNumberText(kProfileKey);
        KeepRejected(number, number ? "it holds a number, not the profile's XML text" : "it holds no text");
        return CurrentUser::Create();
    }
    try {
        return CurrentUser::Deserialize(*text, kProfileKey);
    } catch (const engine::XmlError& e) {
        KeepRejected(text, e.what());
        return CurrentUser::Create();
    }
}

void UserUtils::RemoveProfileFromDevice() { engine::Prefs::DeleteKey(kProfileKey); }
