#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Stored preferences: small values by key (int, float or text), kept in prefs.json in the data
/// folder as one JSON object in the order the keys were first set. Read from the file on first
/// use. Changes live in memory until `Save` (or `SaveIfDirty`, which the application calls at
/// an orderly quit and the window at each application pause, when it is minimised or hidden);
/// each save replaces the file atomically.
/// Main thread only.
///
/// A read of a key that holds another type gives the default, as the original engine does:
/// `GetInt` of a key set with `SetString` or `SetFloat` is the default.
/// Keys and text values are UTF-8 (JSON cannot hold other bytes); a setter refuses and logs
/// anything else rather than leave a store that can no longer be saved.
class Prefs {
public:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0); // default when missing or not an int

    /// Refuses (and logs) NaN and the infinities: JSON has no text for them.
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f); // default when missing or not a float

    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key,
                                 std::string_view defaultValue = {}); // default when missing or not text

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key); // nothing when missing
    static void DeleteAll();

    /// Writes every key to prefs.json now (creating the data folder when missing).
    /// Throws `IoError`; the changes then stay unsaved, and a later save tries again.
    static void Save();
    /// `Save` when something changed since the last save; true when it wrote. Throws `IoError`.
    static bool SaveIfDirty();

    /// The whole store as one line of JSON text, keys in file order.
    static std::string ToJsonText();
    /// The value under `key` as one line of JSON text, whatever it holds; none when missing.
    static std::optional<std::string> FindJsonText(std::string_view key);

    /// Forgets the loaded store, unsaved changes included; the next use reads the file again,
    /// as a restarted game would.
    static void Reload();
};

} // namespace engine
