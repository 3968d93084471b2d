#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Scene;

/// Scenes from data: <assets>/scenes/<Name>.json in the object format ({"roots": [...]}) and
/// the build list <assets>/scenes/build.json ({"scenes": ["Launch", ...]}, the launch scene
/// first). Scene names never become paths: the folder is listed and names looked up in it.
class SceneFiles {
public:
    /// Makes build.json the build list (when the file exists) and lets SceneManager build
    /// every scene that has no code builder from its file. Throws JsonError for a broken
    /// build list, IoError when it cannot be read.
    static void Install(const std::filesystem::path& assetsFolder);

    /// The scene names of build.json: unique, not empty. Throws JsonError or IoError.
    static std::vector<std::string> ReadBuildList(const std::filesystem::path& buildFile);
    /// The names of the scene files in the folder (build.json aside), sorted.
    static std::vector<std::string> SceneNames(const std::filesystem::path& assetsFolder);
    /// Builds the scene `name` from its file into `scene`, inert (SceneManager wakes it).
    /// False when there is no such file. Throws JsonError or IoError; nothing is added then.
    static bool Build(const std::filesystem::path& assetsFolder, const std::string& name, Scene& scene);
};

} // namespace engine
