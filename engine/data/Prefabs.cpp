/*
 * Backs the prefab library with one process-wide PrefabSet filled from the prefabs folder. The
 * first call that goes through Set() lists the folder and registers a read callback per file; the
 * files are opened only when PrefabSet asks for them. SetRoot discards the set and clears the
 * `listed` flag, so the next use lists the new folder.
 */
#include "engine/data/Prefabs.h"

#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/data/ObjectReader.h"
#include "engine/data/PrefabSet.h"
#include "engine/runtime/GameObject.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Folders below prefabs/ deeper than this are not read (guards against link loops).
constexpr int kMaxFolderDepth = 16;

// `set` is never null, so callers can use it before a root is known; `listed` tells whether the
// folder scan has been done for the current root.
struct Library {
    fs::path assets;
    bool listed = false;
    std::unique_ptr<PrefabSet> set = std::make_unique<PrefabSet>();
};

Library& L() {
    static Library library;
    return library;
}

struct Found {
    std::string name; // path under prefabs/ without the extension
    std::string file; // for errors: assets/prefabs/<path>.json
    fs::path path;
};

// `prefix` carries the folders passed so far: Spark.json met with prefix "Effects/" gives the name
// "Effects/Spark" and the file "Effects/Spark.json". The extension test is case-sensitive.
void ListFolder(std::vector<Found>& out, const fs::path& folder, const std::string& prefix, int depth) {
    for (const FileSystem::Entry& e : FileSystem::List(folder)) {
        const fs::path path = folder / e.name;
        if (e.isFolder) {
            // The top folder has depth 0, so a folder at depth 16 is still listed and those inside
            // it are skipped with a warning.
            if (depth < kMaxFolderDepth)
                ListFolder(out, path, prefix + e.name + "/", depth + 1);
            else
                Log::Warning("Prefab folders deeper than " + std::to_string(kMaxFolderDepth) +
                             " are not read: " + path.string());
            continue;
        }
        const fs::path p(e.name);
        if (p.extension() == ".json" && !p.stem().empty())
            out.push_back({prefix + p.stem().string(), prefix + e.name, path});
    }
}

PrefabSet& Set() {
    Library& l = L();
    if (l.listed)
        return *l.set;
    // Set before the folder test: a missing folder gives an empty library until the next SetRoot.
    l.listed = true;
    const fs::path folder = Prefabs::Folder();
    if (folder.empty() || !FileSystem::IsFolder(folder))
        return *l.set;
    std::vector<Found> found;
    ListFolder(found, folder, {}, 0);
    // The set keeps the order of adding, so this sort also fixes the order of Names, LoadAll and
    // FindFirstWith.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    const std::string label = (l.assets.filename() / "prefabs").generic_string() + "/";
    for (Found& f : found) {
        const std::string file = label + f.file;
        const std::string stem = f.path.stem().string();
        // Captures copies because the callback runs long after `found` is gone. `stem` is the last
        // part only: "Spark" for "Effects/Spark".
        l.set->Add(f.name, file, [path = f.path, file, stem](ObjectReader& reader) {
            const std::string text = FileSystem::ReadAll(path);
            const nlohmann::ordered_json document = JsonMapper::Parse(text, file, ObjectReader::kMaxJsonDepth);
            return reader.ReadObject(JsonMapper(document, file), stem);
        });
    }
    return *l.set;
}

} // namespace

void Prefabs::SetRoot(const fs::path& assetsFolder) {
    Library& l = L();
    // Replacing the set without this would free the prototypes on the spot instead of handing them
    // to Lifecycle::Bury.
    l.set->DestroyAll();
    l.set = std::make_unique<PrefabSet>();
    l.assets = assetsFolder.lexically_normal();
    // A trailing slash survives normalising and leaves an empty filename.
    if (l.assets.filename().empty() && l.assets.has_parent_path())
        l.assets = l.assets.parent_path(); // "assets/" names the folder "assets" in errors
    l.listed = false;
}

fs::path Prefabs::Folder() {
    const fs::path& assets = L().assets;
    // Without the test, an unset root would yield "prefabs" relative to the working directory.
    return assets.empty() ? fs::path() : assets / "prefabs";
}

GameObject* Prefabs::Find(std::string_view name) { return Set().Find(name); }

std::vector<std::string> Prefabs::Names() { return Set().Names(); }

void Prefabs::LoadAll() { Set().LoadAll(); }

// Avoids Set() so that naming an object never triggers a folder scan; before the listing there are
// no prototypes to match.
std::string Prefabs::NameOf(const GameObject& object) { return L().listed ? L().set->NameOf(object) : std::string(); }

PrefabLookupResult Prefabs::Lookup(const std::string& name) { return Set().Lookup(name); }

} // namespace engine
