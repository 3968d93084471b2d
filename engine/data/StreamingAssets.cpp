/*
 * Maps relative names to files under one process-wide root folder. Exists and List both go through
 * Path, so they share its checks and its logging, and touch the disk only once a path was
 * accepted. SetRoot has to come first.
 */
#include "engine/data/StreamingAssets.h"

#include "engine/base/Log.h"
#include "engine/base/PathPart.h"

#include <string>

namespace fs = std::filesystem;

namespace engine {
namespace {

fs::path& Root() {
    static fs::path folder; // empty until SetRoot
    return folder;
}

} // namespace

void StreamingAssets::SetRoot(const fs::path& assetsFolder) {
    // Joining an empty path would give the relative folder "StreamingAssets", and Path could no
    // longer tell that the root is unset.
    Root() = assetsFolder.empty() ? fs::path() : assetsFolder / "StreamingAssets";
}

fs::path StreamingAssets::streamingAssetsPath() { return Root(); }

std::optional<fs::path> StreamingAssets::Path(std::string_view relative) {
    if (Root().empty()) {
        Log::Error("StreamingAssets: cannot resolve " + QuoteForLog(relative) + ": no assets folder was set");
        return std::nullopt;
    }
    if (relative.empty())
        return Root();
    // This must precede the join: with std::filesystem, appending an absolute path replaces the
    // root.
    if (const char* problem = RelativePathProblem(relative)) {
        Log::Error("StreamingAssets: refused the path " + QuoteForLog(relative) + ": " + problem);
        return std::nullopt;
    }
    return Root() / fs::path(std::string(relative));
}

bool StreamingAssets::Exists(std::string_view relative) {
    const std::optional<fs::path> path = Path(relative);
    return path && FileSystem::Exists(*path);
}

std::vector<FileSystem::Entry> StreamingAssets::List(std::string_view relativeFolder) {
    const std::optional<fs::path> folder = Path(relativeFolder);
    if (!folder)
        return {};
    return FileSystem::List(*folder);
}

} // namespace engine
