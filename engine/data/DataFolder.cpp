/*
 * Picks the folder for saved data and remembers it for the process. One shared state holds the
 * command-line folder and the final choice: the first request resolves and creates the folder, and
 * later ones return the stored path. Setting the override drops that choice, so the next request
 * decides again.
 */
#include "engine/data/DataFolder.h"

#include "engine/base/FileSystem.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {
namespace {

struct DataFolderState {
    fs::path given;                 // from --data-dir; empty when not given
    std::optional<fs::path> chosen; // set once the folder exists
};

DataFolderState& State() {
    static DataFolderState state;
    return state;
}

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

} // namespace

void DataFolder::SetOverride(const fs::path& folder) {
    DataFolderState& s = State();
    s.chosen.reset();
    s.given.clear();
    if (folder.empty())
        return;
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    // Pinned to the current folder now, so a later change of folder does not move the data.
    s.given = (ec ? folder : absolute).lexically_normal();
}

fs::path DataFolder::persistentDataPath() {
    DataFolderState& s = State();
    if (!s.chosen) {
        const fs::path folder = Resolve(s.given, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        FileSystem::CreateFolders(folder);
        // Stored only after the folder has been created, so a throw above leaves the next call to
        // try again.
        s.chosen = folder;
    }
    return *s.chosen;
}

fs::path DataFolder::Resolve(const fs::path& given, const char* xdgDataHome, const char* home) {
    // Used as it stands, with no "bistro" appended, unlike the environment folders.
    if (!given.empty())
        return given;
    if (IsSet(xdgDataHome) && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / "bistro";
    if (IsSet(home))
        return fs::path(home) / ".local" / "share" / "bistro";
    throw DataFolderError("no data folder: XDG_DATA_HOME is not an absolute folder and HOME is not set; "
                          "give one with --data-dir DIR");
}

} // namespace engine
