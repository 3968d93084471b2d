/*
 * Turns the JSON files under the assets folder's "scenes" subfolder into scene content and plugs
 * them into SceneManager. Install is the entry point: it reads the build list once, then registers
 * a fallback builder that runs Build for each scene asked of it. Build checks the name against a
 * fresh folder listing, has the whole file read into detached roots and only then moves them into
 * the scene. Nothing is cached here.
 */
#include "engine/data/SceneFiles.h"

#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/PathPart.h"
#include "engine/data/ObjectReader.h"
#include "engine/data/Prefabs.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path ScenesFolder(const fs::path& assets) { return assets / "scenes"; }

// "assets/scenes/<file>" for errors.
std::string Label(const fs::path& assets, const std::string& fileName) {
    // A trailing separator survives normalising: "game/assets/" has an empty filename, so one step
    // up to "game/assets" is needed for the label to start with "assets".
    fs::path root = assets.lexically_normal();
    if (root.filename().empty() && root.has_parent_path())
        root = root.parent_path();
    return (root.filename() / "scenes" / fileName).generic_string();
}

} // namespace

std::vector<std::string> SceneFiles::ReadBuildList(const fs::path& buildFile) {
    // Two steps up undo "scenes/build.json": "game/assets/scenes/build.json" gives "game/assets",
    // the folder Label expects.
    const std::string file = Label(buildFile.parent_path().parent_path(), buildFile.filename().string());
    const nlohmann::ordered_json document = JsonMapper::Parse(FileSystem::ReadAll(buildFile), file);
    const JsonMapper root(document, file);
    if (!root.IsObject())
        root.Fail("expected {\"scenes\": [...]}");
    for (const std::string& key : root.Keys())
        if (key != "scenes")
            root[key].Fail("unknown key " + QuoteForLog(key));
    const JsonMapper scenes = root["scenes"];
    if (!scenes.IsArray())
        scenes.Fail("expected an array of scene names");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < scenes.Size(); ++i) {
        const JsonMapper entry = scenes[i];
        std::string name = entry.AsString();
        if (name.empty())
            entry.Fail("a scene name cannot be empty");
        // The comparison is case-sensitive, so "Launch" and "launch" count as two scenes.
        if (std::find(names.begin(), names.end(), name) != names.end())
            entry.Fail("the scene " + QuoteForLog(name) + " is listed twice");
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> SceneFiles::SceneNames(const fs::path& assetsFolder) {
    std::vector<std::string> names;
    const fs::path folder = ScenesFolder(assetsFolder);
    // A missing folder means no scenes rather than an error, so Build then answers false.
    if (!FileSystem::IsFolder(folder))
        return names;
    for (const FileSystem::Entry& e : FileSystem::List(folder)) {
        const fs::path p(e.name);
        if (!e.isFolder && p.extension() == ".json" && e.name != "build.json" && !p.stem().empty())
            names.push_back(p.stem().string());
    }
    return names; // List sorts by name, and the stem keeps that order
}

bool SceneFiles::Build(const fs::path& assetsFolder, const std::string& name, Scene& scene) {
    const std::vector<std::string> names = SceneNames(assetsFolder);
    // Only an exact match with a listed name gets past here, so a name like "../x" never reaches
    // the path join below; "build" is not listed either.
    if (std::find(names.begin(), names.end(), name) == names.end())
        return false;
    const std::string fileName = name + ".json";
    const std::string text = FileSystem::ReadAll(ScenesFolder(assetsFolder) / fileName);
    // Everything is read and resolved before the first root goes in: a broken file adds nothing.
    std::vector<std::unique_ptr<GameObject>> roots =
        ObjectReader::ReadScene(text, Label(assetsFolder, fileName), &Prefabs::Lookup);
    for (auto& root : roots)
        scene.AddRoot(std::move(root));
    return true;
}

void SceneFiles::Install(const fs::path& assetsFolder) {
    const fs::path buildFile = ScenesFolder(assetsFolder) / "build.json";
    // Without build.json the list SceneManager already has stays as it is. If reading throws, the
    // fallback builder below is not registered.
    if (FileSystem::IsFile(buildFile))
        SceneManager::SetBuildList(ReadBuildList(buildFile));
    // The folder is captured by value because the builder outlives this call.
    SceneManager::SetFallbackBuilder(
        [assetsFolder](const std::string& name, Scene& scene) { return Build(assetsFolder, name, scene); });
}

} // namespace engine
