#pragma once

#include "profile/Common/InsertionOrderedMap.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

/// The story half's saved progress: named integers, floats and texts in "UserData.json", in the
/// folder "Data" of the persistent data folder. The file is one JSON object whose only member
/// "BackingCollection" maps each key to its value, in the order the keys were added, written
/// without white space: {"BackingCollection":{"COIN":250,"Quest":1}}.
///
/// Every operation except `Save` loads the file first when nothing is loaded. Every change,
/// every read of a missing key (which adds it with the default) and every delete rewrites the
/// whole file at once, atomically, so a crash mid-write leaves the old file or the new one.
///
/// Loading: a missing file gives empty data, saved at once. Text that cannot be read as this
/// form (not JSON, null, an array, a member of the wrong kind, nesting deeper than
/// `kMaxDepth`) is moved aside to "UserData.json.corrupt" (or "-2", "-3"... when taken) with a
/// warning, and empty data is saved in its place. An input/output error reaches the caller and
/// leaves both the file and the store as they were, so the next access tries again.
/// Main thread only.
class UserDataHandler {
public:
    /// After a reload integers come back as 64-bit integers and fractional numbers as doubles.
    using Value = std::variant<std::int64_t, double, std::string>;
    using Map = InsertionOrderedMap<std::string, Value>;

    struct UserData {
        Map BackingCollection;
    };

    /// A stored value that does not convert to the type asked for: a text that is not a number,
    /// or a number outside the 32-bit range. what() names the file, the key and the value.
    class ConversionError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr const char* kFolderName = "Data";
    static constexpr const char* kFileName = "UserData.json";
    /// Deeper nesting makes the file unreadable (the saved form is three levels deep).
    static constexpr int kMaxDepth = 64;

    static void SetInt(std::string_view key, int value);
    /// The value as a 32-bit integer: a fractional number rounds to the nearest, halves to even;
    /// a text is read as a whole number. A missing key is added with `defaultValue` and saved.
    /// Throws `ConversionError` (the store and the file stay as they are).
    static int GetInt(std::string_view key, int defaultValue = 0);

    /// Refuses NaN and the infinities with an error in the log: JSON has no number for them.
    static void SetFloat(std::string_view key, float value);
    /// The value as a float (a text is read as a number). A missing key is added with
    /// `defaultValue` and saved. Throws `ConversionError`.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    /// Text that is not valid UTF-8 is repaired (malformed bytes become U+FFFD) when stored.
    static void SetString(std::string_view key, std::string_view value);
    /// The value as text (a number becomes its decimal text). A missing key is added with
    /// `defaultValue` and saved.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);    // no save
    static void DeleteKey(std::string_view key); // saves, also when the key was absent
    static void DeleteAll();

    /// Writes the whole store now, creating the "Data" folder when missing. When nothing is
    /// loaded yet the file is loaded first, so saving never wipes data that was not read.
    /// Throws `engine::IoError`; the change then stays in memory for the next save.
    static void Save();

    /// The file's path: persistent data folder / "Data" / "UserData.json".
    static std::filesystem::path FilePath();
    /// The loaded store; null before the first access.
    static const UserData* Loaded();
    /// Forgets the loaded store; the next access reads the file again, as a restarted game would.
    static void Unload();

    /// Reads the file form. None when `text` is not that form, with the reason in `problem`.
    static std::optional<UserData> Parse(std::string_view text, std::string& problem);
    /// The file form of `data` (UTF-8, no white space).
    static std::string ToJson(const UserData& data);

private:
    /// Loads the store when none is loaded (`LoadData`); returns it.
    static UserData& ValidateData();
    static void LoadData();
};
