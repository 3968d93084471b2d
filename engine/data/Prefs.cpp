#include "engine/data/Prefs.h"

#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/PathPart.h"
#include "engine/data/DataFolder.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace engine {
namespace {

const char* const kFileName = "prefs.json";

struct PrefsState {
    Json store = Json::object();
    bool loaded = false;
    bool dirty = false;             // changed since the last save
    fs::path file;                  // where the store was read from and is saved to
    bool unreadableInPlace = false; // the file could not be read nor moved aside: never overwrite it
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

/// Well-formed UTF-8 (Unicode table 3-7): no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0)
                low = 0xA0;
            if (b0 == 0xED)
                high = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0)
                low = 0x90;
            if (b0 == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (n - i < length)
            return false;
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        if (b1 < low || b1 > high)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if (b < 0x80 || b > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

/// The first free name of "prefs.json.corrupt", "prefs.json.corrupt-2", ...: an older
/// corrupt file is kept too.
fs::path AsideName(const fs::path& file) {
    fs::path aside = file.string() + ".corrupt";
    for (int n = 2; FileSystem::Exists(aside) || fs::is_symlink(aside); ++n)
        aside = file.string() + ".corrupt-" + std::to_string(n);
    return aside;
}

/// Moves an unreadable prefs file out of the way so that saving never destroys it.
/// False, with the reason in `error`, when the move failed.
bool MoveAside(PrefsState& s, const std::string& problem, std::string& error) {
    const fs::path aside = AsideName(s.file);
    try {
        FileSystem::Rename(s.file, aside);
    } catch (const IoError& e) {
        error = e.what();
        return false;
    }
    Log::Warning("prefs: cannot read '" + s.file.string() + "' (" + problem + "); moved it aside to '" +
                 aside.string() + "' and started with empty preferences");
    return true;
}

PrefsState& Loaded() {
    PrefsState& s = State();
    if (s.loaded)
        return s;
    s.file = DataFolder::persistentDataPath() / kFileName;
    s.store = Json::object();
    s.dirty = false;
    s.unreadableInPlace = false;

    // A save cut short by a kill leaves its temporary file; nothing of this run is writing yet.
    FileSystem::RemoveLeftoverTemporaries(s.file.parent_path(), kFileName);
    std::string problem;
    std::optional<std::string> text;
    try {
        text = FileSystem::ReadIfExists(s.file);
    } catch (const IoError& e) {
        problem = e.what();
    }
    if (text) {
        try {
            Json parsed = JsonMapper::Parse(*text, kFileName);
            if (parsed.is_object())
                s.store = std::move(parsed);
            else
                problem = std::string("it holds a JSON ") + parsed.type_name() + ", not an object";
        } catch (const JsonError& e) {
            problem = e.Problem();
        }
    }
    std::string moveError;
    if (!problem.empty() && !MoveAside(s, problem, moveError)) {
        s.unreadableInPlace = true;
        Log::Error("prefs: cannot read '" + s.file.string() + "' (" + problem + ") nor move it aside (" + moveError +
                   "); started with empty preferences, which will not be saved over it");
    }
    s.loaded = true;
    return s;
}

/// One key a line, each value compact: indenting nested values would make the file grow with
/// their depth, not with what they hold.
std::string FileText(const Json& store) {
    if (store.empty())
        return "{}\n";
    std::string text = "{\n";
    bool first = true;
    for (const auto& [key, value] : store.items()) {
        text += first ? "    " : ",\n    ";
        first = false;
        text += Json(key).dump();
        text += ": ";
        text += value.dump();
    }
    return text + "\n}\n";
}

const Json* Find(PrefsState& s, std::string_view key) {
    const auto it = s.store.find(std::string(key));
    return it == s.store.end() ? nullptr : &*it;
}

bool CheckText(std::string_view key, std::string_view value, const char* what) {
    if (IsUtf8(key) && IsUtf8(value))
        return true;
    Log::Error(std::string("prefs: refused to store ") + what + " under " + QuoteForLog(key) +
               ": keys and text must be UTF-8");
    return false;
}

void Store(PrefsState& s, std::string_view key, Json value) {
    s.store[std::string(key)] = std::move(value);
    s.dirty = true;
}

} // namespace

void Prefs::SetInt(std::string_view key, int value) {
    PrefsState& s = Loaded();
    if (CheckText(key, {}, "an int"))
        Store(s, key, value);
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    const Json* v = Find(Loaded(), key);
    if (v == nullptr)
        return defaultValue;
    // Written as JSON integers; nlohmann reads non-negative ones as unsigned.
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(INT_MAX) ? static_cast<int>(u) : defaultValue;
    }
    if (v->is_number_integer()) {
        const auto i = v->get<std::int64_t>();
        return i >= INT_MIN && i <= INT_MAX ? static_cast<int>(i) : defaultValue;
    }
    return defaultValue;
}

void Prefs::SetFloat(std::string_view key, float value) {
    PrefsState& s = Loaded();
    if (!std::isfinite(value)) {
        Log::Error("prefs: refused to store " + FloatToString(value) + " under " + QuoteForLog(key) +
                   ": JSON has no number for it");
        return;
    }
    if (CheckText(key, {}, "a float"))
        Store(s, key, JsonMapper::FloatAsJsonNumber(value));
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    const Json* v = Find(Loaded(), key);
    if (v == nullptr || !v->is_number_float())
        return defaultValue;
    const double d = v->get<double>();
    // Halfway between FLT_MAX and 2^128: from here on the float would be infinite, which a
    // hand-edited file can say but SetFloat never stores.
    if (!std::isfinite(d) || std::fabs(d) >= 0x1.ffffffp127)
        return defaultValue;
    return static_cast<float>(d);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    PrefsState& s = Loaded();
    if (CheckText(key, value, "a string"))
        Store(s, key, std::string(value));
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const Json* v = Find(Loaded(), key);
    if (v == nullptr || !v->is_string())
        return std::string(defaultValue);
    return v->get_ref<const std::string&>();
}

bool Prefs::HasKey(std::string_view key) { return Find(Loaded(), key) != nullptr; }

void Prefs::DeleteKey(std::string_view key) {
    PrefsState& s = Loaded();
    if (s.store.erase(std::string(key)) > 0)
        s.dirty = true;
}

void Prefs::DeleteAll() {
    PrefsState& s = Loaded();
    s.store = Json::object();
    s.dirty = true;
}

void Prefs::Save() {
    PrefsState& s = Loaded();
    if (s.unreadableInPlace) {
        // Saving would destroy a file nobody could read; try once more to keep it.
        if (FileSystem::Exists(s.file) || fs::is_symlink(s.file))
            FileSystem::Rename(s.file, AsideName(s.file));
        s.unreadableInPlace = false;
    }
    FileSystem::CreateFolders(s.file.parent_path());
    FileSystem::WriteAtomic(s.file, FileText(s.store));
    s.dirty = false;
}

bool Prefs::SaveIfDirty() {
    PrefsState& s = State();
    if (!s.loaded || !s.dirty)
        return false;
    Save();
    return true;
}

std::string Prefs::ToJsonText() { return Loaded().store.dump(); }

std::optional<std::string> Prefs::FindJsonText(std::string_view key) {
    const Json* v = Find(Loaded(), key);
    return v == nullptr ? std::nullopt : std::optional<std::string>(v->dump());
}

void Prefs::Reload() {
    PrefsState& s = State();
    s.store = Json::object();
    s.loaded = false;
    s.dirty = false;
    s.unreadableInPlace = false;
}

} // namespace engine
