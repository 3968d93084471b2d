/*
 * Finds the assets folder and the executable's own folder. FindAssets tries its sources in order
 * of precedence and stops at the first that was given, so a mistyped folder is reported, not
 * replaced by a guess.
 */
#include "app/AppPaths.h"

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The error_code overload makes an unreadable path count as no folder instead of throwing.
bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool Set(const char* value) { return value && *value; }

fs::path Normal(const fs::path& p) {
    std::error_code ec;
    fs::path full = fs::absolute(p, ec);
    return ec ? p : full.lexically_normal();
}

} // namespace

AppPaths::Found AppPaths::FindAssets(const std::string& given, const char* envAssets, const fs::path& cwd,
                                     const fs::path& exeDir) {
    if (!given.empty()) {
        if (IsFolder(given))
            return {Normal(given), {}};
        return {{}, "the assets folder '" + given + "' (--assets) does not exist"};
    }
    if (Set(envAssets)) {
        if (IsFolder(envAssets))
            return {Normal(envAssets), {}};
        return {{}, std::string("the assets folder '") + envAssets + "' (BISTRO_ASSETS) does not exist"};
    }
    // With the executable in /src/build/app, the second candidate is /src/assets once Normal has
    // folded the dots.
    const std::vector<fs::path> candidates = {cwd / "assets", exeDir / ".." / ".." / "assets",
                                              exeDir / ".." / ".." / ".." / "assets"};
    std::string tried;
    for (const fs::path& c : candidates) {
        if (IsFolder(c))
            return {Normal(c), {}};
        tried += (tried.empty() ? "" : ", ") + Normal(c).string();
    }
    return {{}, "no assets folder found (tried " + tried + "); give one with --assets DIR or BISTRO_ASSETS"};
}

fs::path AppPaths::ExecutableFolder(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Where the link cannot be read, argv0 is resolved against the current folder.
    if (ec || exe.empty())
        exe = Normal(argv0 ? argv0 : "");
    return exe.parent_path();
}
