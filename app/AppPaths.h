#pragma once

#include <filesystem>
#include <string>

/// Where the assets live. (The data folder is engine::DataFolder's.)
class AppPaths {
public:
    struct Found {
        std::filesystem::path path; // empty when nothing was found
        std::string error;          // why nothing was found; empty on success
    };

    /// The assets folder: `given` when not empty; else $BISTRO_ASSETS when set and not empty;
    /// else the first folder of `cwd`/assets, `exeDir`/../../assets, `exeDir`/../../../assets
    /// (the source tree seen from a build folder). A given folder that does not exist is an
    /// error rather than a reason to look elsewhere.
    static Found FindAssets(const std::string& given, const char* envAssets, const std::filesystem::path& cwd,
                            const std::filesystem::path& exeDir);

    /// The folder of the running executable (from /proc/self/exe, else from `argv0`).
    static std::filesystem::path ExecutableFolder(const char* argv0);
};
