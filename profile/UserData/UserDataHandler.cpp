/*
 * Keeps the player's values in memory and mirrors them in one JSON file. Every getter and setter
 * goes through `ValidateData`, which loads the file on first use, and every change rewrites the
 * whole file through `Save`. A missing file becomes an empty one, and an unreadable one is first
 * moved aside. Values are stored as a 64-bit integer, a double or a text, and the getters convert
 * between them. `GetInt`, `GetFloat` and `GetString` also store their default when the key is
 * missing, so a read can write the file.
 */
#include "profile/UserData/UserDataHandler.h"

#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/PathPart.h"
#include "engine/data/DataFolder.h"

#include "profile/Common/TextRepair.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// An empty optional means not loaded yet, which differs from loaded data without any keys.
std::optional<UserDataHandler::UserData>& Store() {
    static std::optional<UserDataHandler::UserData> store; // mUserData: none before the first access
    return store;
}

std::string Quoted(std::string_view text) { return engine::QuoteForLog(text); }

std::string Describe(const UserDataHandler::Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return "the integer " + std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value))
        return "the number " + engine::DoubleToString(*d);
    return "the text " + Quoted(std::get<std::string>(value));
}

// Being `[[noreturn]]`, it can stand as the last statement of a getter that must return a value.
[[noreturn]] void FailConversion(std::string_view key, const UserDataHandler::Value& value, std::string_view why) {
    throw UserDataHandler::ConversionError(std::string(UserDataHandler::kFileName) + ": " + Quoted(key) + " holds " +
                                           Describe(value) + ", " + std::string(why));
}

/// The first free name of "UserData.json.corrupt", "UserData.json.corrupt-2", ...: an older
/// unreadable file is kept too.
fs::path AsideName(const fs::path& file) {
    fs::path aside = file.string() + ".corrupt";
    // `is_symlink` looks at the name itself, so a link whose target is gone also counts as taken.
    for (int n = 2; engine::FileSystem::Exists(aside) || fs::is_symlink(aside); ++n)
        aside = file.string() + ".corrupt-" + std::to_string(n);
    return aside;
}

/// Keys reach the file as JSON text, which must be UTF-8.
std::string Key(std::string_view key) { return TextRepair::ToUtf8(key); }

void Write(const UserDataHandler::UserData& data) {
    const fs::path file = UserDataHandler::FilePath();
    engine::FileSystem::CreateFolders(file.parent_path());
    // The JSON text is complete before the file is touched, so an error while building it leaves
    // the stored file as it was.
    engine::FileSystem::WriteAtomic(file, UserDataHandler::ToJson(data));
}

} // namespace

fs::path UserDataHandler::FilePath() { return engine::DataFolder::persistentDataPath() / kFolderName / kFileName; }

// Does not trigger a load, unlike the other accessors. The pointer refers into the store and must
// not be used after `Unload`.
const UserDataHandler::UserData* UserDataHandler::Loaded() { return Store() ? &*Store() : nullptr; }

// Writes nothing; the next access reads the file again.
void UserDataHandler::Unload() { Store().reset(); }

// Turns the text into data without touching the store. On failure the result is none and `problem`
// holds the reason, which `LoadData` puts in its warning. `problem` is left alone on success.
std::optional<UserDataHandler::UserData> UserDataHandler::Parse(std::string_view text, std::string& problem) {
    Json document;
    try {
        document = engine::JsonMapper::Parse(text, kFileName, kMaxDepth);
    } catch (const engine::JsonError& e) {
        problem = e.Problem();
        return std::nullopt;
    }
    if (document.is_null()) {
        problem = "it holds the JSON value null";
        return std::nullopt;
    }
    if (!document.is_object()) {
        problem = std::string("it holds a JSON ") + document.type_name() + ", not an object";
        return std::nullopt;
    }
    UserData data;
    const auto collection = document.find("BackingCollection");
    // A missing or null collection is valid and means no values, whereas a null document was
    // refused above.
    if (collection == document.end() || collection->is_null())
        return data;
    if (!collection->is_object()) {
        problem = std::string("\"BackingCollection\" is a JSON ") + collection->type_name() + ", not an object";
        return std::nullopt;
    }
    for (const auto& [key, value] : collection->items()) {
        // The library counts unsigned numbers as integers too, and parses non-negative ones as
        // unsigned, so this branch takes the negative ones.
        if (value.is_number_integer() && !value.is_number_unsigned()) {
            data.BackingCollection.Set(key, value.get<std::int64_t>());
        } else if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            // 9223372036854775807 still fits and stays an integer; 9223372036854775808 is kept as
            // a double, which loses exactness but not the magnitude.
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                data.BackingCollection.Set(key, static_cast<std::int64_t>(u));
            else
                data.BackingCollection.Set(key, static_cast<double>(u));
        } else if (value.is_number_float()) {
            data.BackingCollection.Set(key, value.get<double>());
        } else if (value.is_string()) {
            data.BackingCollection.Set(key, value.get<std::string>());
        } else {
            // One boolean, null, array or object among the members rejects the whole text, so no
            // value is dropped silently by the next save.
            problem = "\"BackingCollection\" member " + Quoted(key) + " is a JSON " + value.type_name() +
                      ", not a number or a text";
            return std::nullopt;
        }
    }
    return data;
}

std::string UserDataHandler::ToJson(const UserData& data) {
    Json collection = Json::object();
    for (const auto& [key, value] : data.BackingCollection) {
        if (const auto* i = std::get_if<std::int64_t>(&value))
            collection[key] = *i;
        else if (const auto* d = std::get_if<double>(&value))
            collection[key] = *d;
        else
            collection[key] = std::get<std::string>(value);
    }
    Json document = Json::object();
    document["BackingCollection"] = std::move(collection);
    // Compact output with non-ASCII characters left as they are. `strict` throws on invalid UTF-8,
    // which is why the setters repair keys and texts first. The library would write a non-finite
    // double as null, which `Parse` rejects, so `SetFloat` refuses such values.
    return document.dump(-1, ' ', false, Json::error_handler_t::strict);
}

// Fills the store from the file. In each branch the store is set last, so if reading, renaming or
// writing throws, the data stays unloaded and the next access tries again.
void UserDataHandler::LoadData() {
    const fs::path file = FilePath();
    // A save cut short by a kill leaves its temporary file; nothing of this run is writing yet.
    engine::FileSystem::RemoveLeftoverTemporaries(file.parent_path(), kFileName);
    const std::optional<std::string> text = engine::FileSystem::ReadIfExists(file); // IoError: to the caller
    if (!text) {
        UserData fresh;
        Write(fresh);
        Store() = std::move(fresh);
        return;
    }
    std::string problem;
    std::optional<UserData> parsed = Parse(*text, problem);
    if (!parsed) {
        // Keep what could not be read: the player's progress may still be in there.
        const fs::path aside = AsideName(file);
        // Moving the file also frees its name for the empty data written below. It has to succeed
        // first, or that write would replace the unreadable text.
        engine::FileSystem::Rename(file, aside); // IoError: to the caller, nothing changed
        engine::Log::Warning("UserData: cannot read '" + file.string() + "' (" + problem + "); moved it aside to '" +
                             aside.string() + "' and started with empty data");
        UserData fresh;
        Write(fresh);
        Store() = std::move(fresh);
        return;
    }
    Store() = std::move(*parsed);
}

// The reference points into the store, so it must not be kept across `Unload`.
UserDataHandler::UserData& UserDataHandler::ValidateData() {
    if (!Store())
        LoadData();
    return *Store();
}

// Loads first when nothing is loaded, so a save cannot replace an existing file with empty data.
void UserDataHandler::Save() { Write(ValidateData()); }

void UserDataHandler::SetInt(std::string_view key, int value) {
    // Memory changes before the file, so if the save throws, the new value is still what the
    // getters return.
    ValidateData().BackingCollection.Set(Key(key), static_cast<std::int64_t>(value));
    Save();
}

int UserDataHandler::GetInt(std::string_view key, int defaultValue) {
    UserData& data = ValidateData();
    const std::string k = Key(key);
    const Value* value = data.BackingCollection.Find(k);
    if (value == nullptr) {
        data.BackingCollection.Set(k, static_cast<std::int64_t>(defaultValue));
        Save();
        return defaultValue;
    }
    if (const auto* i = std::get_if<std::int64_t>(value)) {
        // A stored 3000000000 throws here instead of wrapping to a negative number.
        if (*i < INT_MIN || *i > INT_MAX)
            FailConversion(k, *value, "which is outside the range of a 32-bit integer");
        return static_cast<int>(*i);
    }
    if (const auto* d = std::get_if<double>(value)) {
        // 2.5 gives 2 and 3.5 gives 4.
        const double rounded = std::nearbyint(*d); // the default rounding mode: halves to even
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too. The cast below is defined only for values inside the range.
        if (!(rounded >= INT_MIN && rounded <= INT_MAX))
            FailConversion(k, *value, "which is outside the range of a 32-bit integer");
        return static_cast<int>(rounded);
    }
    if (const auto parsed = engine::ParseInt(std::get<std::string>(*value)))
        return *parsed;
    FailConversion(k, *value, "which is not a 32-bit whole number");
}

void UserDataHandler::SetFloat(std::string_view key, float value) {
    UserData& data = ValidateData();
    if (!std::isfinite(value)) {
        engine::Log::Error("UserData: refused to store " + engine::FloatToString(value) + " under " + Quoted(key) +
                           ": JSON has no number for it");
        return;
    }
    data.BackingCollection.Set(Key(key), engine::JsonMapper::FloatAsJsonNumber(value));
    Save();
}

float UserDataHandler::GetFloat(std::string_view key, float defaultValue) {
    UserData& data = ValidateData();
    const std::string k = Key(key);
    const Value* value = data.BackingCollection.Find(k);
    if (value == nullptr) {
        // The caller still gets its default, but the key stays missing, so the next call logs the
        // error again.
        if (!std::isfinite(defaultValue)) {
            engine::Log::Error("UserData: " + Quoted(k) + " is missing and its default " +
                               engine::FloatToString(defaultValue) + " cannot be stored");
            return defaultValue;
        }
        // Stored in the same form as `SetFloat` uses, so later reads treat it like any set value.
        data.BackingCollection.Set(k, engine::JsonMapper::FloatAsJsonNumber(defaultValue));
        Save();
        return defaultValue;
    }
    // Large integers lose precision: 16777217 comes back as 16777216.
    if (const auto* i = std::get_if<std::int64_t>(value))
        return static_cast<float>(*i);
    if (const auto* d = std::get_if<double>(value)) {
        // Past the float range the value is infinite (a plain cast would be undefined).
        if (std::fabs(*d) > static_cast<double>(FLT_MAX))
            return *d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        return static_cast<float>(*d);
    }
    if (const auto parsed = engine::ParseFloat(std::get<std::string>(*value)))
        return *parsed;
    FailConversion(k, *value, "which is not a number");
}

void UserDataHandler::SetString(std::string_view key, std::string_view value) {
    ValidateData().BackingCollection.Set(Key(key), TextRepair::ToUtf8(value));
    Save();
}

std::string UserDataHandler::GetString(std::string_view key, std::string_view defaultValue) {
    UserData& data = ValidateData();
    const std::string k = Key(key);
    const Value* value = data.BackingCollection.Find(k);
    if (value == nullptr) {
        // The repaired text is both stored and returned, so the first call gives the same result
        // as later ones.
        std::string text = TextRepair::ToUtf8(defaultValue);
        data.BackingCollection.Set(k, text);
        Save();
        return text;
    }
    // Numbers are turned into text, so unlike `GetInt` and `GetFloat` this getter has no
    // conversion that fails.
    if (const auto* i = std::get_if<std::int64_t>(value))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(value))
        return engine::DoubleToString(*d);
    return std::get<std::string>(*value);
}

// The key is repaired as in the setters, otherwise a key stored in repaired form would not be
// found. Asking does not add the key.
bool UserDataHandler::HasKey(std::string_view key) { return ValidateData().BackingCollection.Contains(Key(key)); }

void UserDataHandler::DeleteKey(std::string_view key) {
    // The file is rewritten even when the key was not there.
    ValidateData().BackingCollection.Erase(Key(key));
    Save();
}

void UserDataHandler::DeleteAll() {
    // The file is not deleted; it is rewritten with an empty "BackingCollection".
    ValidateData().BackingCollection.Clear();
    Save();
}
