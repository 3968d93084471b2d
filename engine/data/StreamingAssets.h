#pragma once

#include "engine/base/FileSystem.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

/// Files shipped as they are under <assets>/StreamingAssets/ (the asset bundles). Relative
/// paths are '/'-separated and must stay inside that folder: an absolute path, "..", an empty
/// part or a backslash is refused with an error in the log.
class StreamingAssets {
public:
    /// The assets folder, the one that holds StreamingAssets/ (set by the application at start);
    /// an empty path unsets it.
    static void SetRoot(const std::filesystem::path& assetsFolder);
    /// <assets>/StreamingAssets; empty before `SetRoot`.
    static std::filesystem::path streamingAssetsPath();

    /// The full path of `relative` (empty text: the folder itself); none when refused.
    static std::optional<std::filesystem::path> Path(std::string_view relative);
    /// Whether `relative` exists; false when refused.
    static bool Exists(std::string_view relative);
    /// The entries of the folder `relative`, sorted by name; empty when refused.
    /// Throws `IoError` when the folder is missing or unreadable.
    static std::vector<FileSystem::Entry> List(std::string_view relativeFolder);
};

} // namespace engine
