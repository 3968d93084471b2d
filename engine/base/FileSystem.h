#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

/// An input/output failure: what was being done, to which path, and the operating system's error.
/// what() reads "cannot <action> '<path>': <OS message>".
class IoError : public std::runtime_error {
public:
    IoError(const std::filesystem::path& path, std::string_view action, std::error_code code);

    const std::filesystem::path& Path() const { return path; }
    std::error_code Code() const { return code; }

private:
    std::filesystem::path path;
    std::error_code code;
};

/// Whole-file reads and atomic whole-file writes, with every failure reported as `IoError`.
class FileSystem {
public:
    struct Entry {
        std::string name;
        bool isFolder = false;
    };

    /// Where a write stops when a crash is simulated (tests).
    enum class CrashPoint {
        None,
        HalfWritten,  // half of the bytes are in the temporary file
        BeforeRename, // the temporary file is complete and flushed, the target untouched
    };

    /// Thrown by a write that was told to crash (tests). It is not an `IoError`, so code that
    /// handles input/output failures does not mistake it for one.
    class SimulatedCrash : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// The whole file. Throws `IoError` when it is missing, a folder or unreadable.
    static std::string ReadAll(const std::filesystem::path& file);
    /// The whole file; none when it does not exist (an empty file gives empty text).
    /// Throws `IoError` for every other failure.
    static std::optional<std::string> ReadIfExists(const std::filesystem::path& file);

    /// Replaces `file` with `bytes` atomically: the bytes go to a temporary file in the same
    /// folder, are flushed to the disk, and the temporary file is renamed over `file`. A crash at
    /// any point leaves either the old file or the new one, whole. The folder must exist.
    /// The new file is readable and writable by the user only. Throws `IoError`.
    static void WriteAtomic(const std::filesystem::path& file, std::string_view bytes);

    /// Removes the temporary files that `WriteAtomic` of `folder`/`fileName` leaves behind when
    /// the process dies during the write (".<fileName>.tmp-" and six letters or digits); every
    /// other file stays. For the owner of `fileName` to call when it opens the folder, before
    /// it writes there. Logs each removal; never throws (what cannot be removed stays).
    /// Returns how many were removed.
    static int RemoveLeftoverTemporaries(const std::filesystem::path& folder, std::string_view fileName);

    /// Creates `folder` and its missing parents. Throws `IoError` (also when a part is a file).
    static void CreateFolders(const std::filesystem::path& folder);

    /// Whether something exists at `path` (a broken link does not). Never throws.
    static bool Exists(const std::filesystem::path& path);
    static bool IsFile(const std::filesystem::path& path);
    static bool IsFolder(const std::filesystem::path& path);

    /// The entries of `folder`, sorted by name (byte order), without "." and "..".
    /// Throws `IoError` when the folder is missing or unreadable.
    static std::vector<Entry> List(const std::filesystem::path& folder);

    /// Renames `from` to `to`, replacing a file at `to`. Throws `IoError`.
    static void Rename(const std::filesystem::path& from, const std::filesystem::path& to);

    /// Makes the next `WriteAtomic` stop at `point` as a crash would: it leaves its temporary
    /// file behind and throws `SimulatedCrash`. Applies to one write only.
    static void CrashNextWriteForTests(CrashPoint point);
};

} // namespace engine
