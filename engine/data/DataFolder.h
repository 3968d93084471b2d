#pragma once

#include <filesystem>
#include <stdexcept>

namespace engine {

/// No data folder can be chosen (no --data-dir, and neither XDG_DATA_HOME nor HOME usable).
class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The persistent data folder: where the game keeps what it saves (prefs.json, the key/value file).
class DataFolder {
public:
    /// The folder given on the command line (--data-dir); a relative one is taken from the
    /// current folder now. An empty path goes back to the environment rule.
    static void SetOverride(const std::filesystem::path& folder);

    /// The data folder, created when missing. Chosen once (see `Resolve`, with the process
    /// environment) and kept for the run, unless `SetOverride` is called again.
    /// Throws `DataFolderError` when there is none, `IoError` when it cannot be created.
    static std::filesystem::path persistentDataPath();

    /// The rule alone, creating nothing: `given` when not empty; else `xdgDataHome`/bistro when
    /// that is set, not empty and absolute (the XDG rule ignores relative values); else
    /// `home`/.local/share/bistro when `home` is set and not empty. Throws `DataFolderError`.
    static std::filesystem::path Resolve(const std::filesystem::path& given, const char* xdgDataHome, const char* home);
};

} // namespace engine
