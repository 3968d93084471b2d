#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Packaged text resources, found by path without extension under <assets>/Resources/, as the
/// original engine's `Resources.Load`: "Levels/level_00000001" reads
/// <assets>/Resources/Levels/level_00000001.xml.
class Resources {
public:
    /// The assets folder, the one that holds Resources/ (set by the application at start);
    /// an empty path unsets it.
    static void SetRoot(const std::filesystem::path& assetsFolder);
    /// <assets>/Resources; empty before `SetRoot`.
    static std::filesystem::path Folder();

    /// The text of the resource at `path` ('/'-separated, without extension); none when there
    /// is no such resource, which is not the same as an empty one. A path that would leave the
    /// Resources folder (absolute, "..", backslashes) is refused with an error in the log and
    /// gives none. Throws `IoError` when the resource exists but cannot be read.
    static std::optional<std::string> LoadText(std::string_view path);

    /// The file `LoadText` reads: the first of <path>.xml, .json, .txt, .bytes; else the one file
    /// whose name without its last extension is the path's last part (several such files are
    /// ambiguous: logged, none). Folders never match.
    static std::optional<std::filesystem::path> FindFile(std::string_view path);
};

} // namespace engine
