#pragma once

#include <nlohmann/json_fwd.hpp>

/// The automation driver's dumps of the player's saved data, read from the current state on
/// every call.
class ProfileDumps {
public:
    /// `dump profile`: the loaded match-three profile; when none is loaded yet, the profile the
    /// match-three scene would read from the stored preferences (a fresh one for a broken one),
    /// read only: the copy of a broken profile is made when a profile is loaded for play.
    /// {"loaded", "id", "device", "name", "lastSave", "level", "sessionCount",
    ///  "life": {"time", "unlimited", "timer"}, "inventory": {item name: count},
    ///  "sessions": {level: {"score", "total", "successed", "failed", "escaped"}}, "xml"}.
    /// Ticks and missing times are null; the inventory lists what is stored, adding nothing.
    static nlohmann::ordered_json DumpProfile();

    /// `dump userdata`: {"loaded", "file", "exists", "BackingCollection": {key: value}} and, when
    /// the file cannot be read as the key/value form, "problem". When the store is not loaded
    /// yet the file is only read: nothing is created, saved or moved.
    static nlohmann::ordered_json DumpUserData();
};
