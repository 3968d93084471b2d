#pragma once

#include <memory>

class CurrentUser;

/// The match-three profile in the stored preferences: XML text under "currentUser".
class UserUtils {
public:
    static constexpr const char* kProfileKey = "currentUser";
    /// Where an unreadable stored profile is kept ("currentUser.corrupt-2", ... when taken).
    static constexpr const char* kCorruptKey = "currentUser.corrupt";

    /// The profile's XML into "currentUser", then an explicit save of the preferences.
    /// Throws `engine::IoError` when the preferences cannot be written.
    static void WriteProfileOnDevice(const CurrentUser& user);
    /// The stored profile; a fresh one when there is none. A stored text that cannot be read
    /// also gives a fresh profile, after the text is copied to "currentUser.corrupt" with a
    /// warning naming the fault, so the old progress is never lost by the next save.
    /// For play: a profile read this way is the one the next save writes over the stored value.
    static std::shared_ptr<CurrentUser> ReadProfileFromDevice();
    /// The profile `ReadProfileFromDevice` would give, changing nothing: a stored value that
    /// cannot be read shows as a fresh profile, and is neither copied aside nor reported.
    static std::shared_ptr<CurrentUser> ViewProfileOnDevice();
    /// Deletes "currentUser" (saved with the preferences' next save).
    static void RemoveProfileFromDevice();
};
