#include "engine/data/Resources.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/PathPart.h"

#include <vector>

namespace fs = std::filesystem;

namespace engine {
namespace {

fs::path& ResourcesFolder() {
    static fs::path folder; // empty until SetRoot
    return folder;
}

/// The extensions tried first, in this order, before any other file of the same stem.
const char* const kPreferred[] = {".xml", ".json", ".txt", ".bytes"};

/// The name without its last extension ("a.b.xml" -> "a.b"; "README" -> "README").
std::string_view Stem(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

} // namespace

void Resources::SetRoot(const fs::path& assetsFolder) {
    ResourcesFolder() = assetsFolder.empty() ? fs::path() : assetsFolder / "Resources";
}

fs::path Resources::Folder() { return ResourcesFolder(); }

std::optional<fs::path> Resources::FindFile(std::string_view path) {
    const fs::path& root = ResourcesFolder();
    if (root.empty()) {
        Log::Error("Resources: cannot load " + QuoteForLog(path) + ": no assets folder was set");
        return std::nullopt;
    }
    if (const char* problem = RelativePathProblem(path)) {
        Log::Error("Resources: refused the path " + QuoteForLog(path) + ": " + problem);
        return std::nullopt;
    }
    const fs::path base = root / fs::path(std::string(path));
    // The common case costs one check per extension, not a listing of a folder that may hold
    // thousands of levels.
    for (const char* extension : kPreferred) {
        fs::path candidate = base;
        candidate += extension;
        if (FileSystem::IsFile(candidate))
            return candidate;
    }
    const fs::path folder = base.parent_path();
    if (!FileSystem::IsFolder(folder))
        return std::nullopt;
    const std::string stem = base.filename().string();
    std::vector<fs::path> matches;
    for (const FileSystem::Entry& entry : FileSystem::List(folder)) {
        if (!entry.isFolder && Stem(entry.name) == stem && FileSystem::IsFile(folder / entry.name))
            matches.push_back(folder / entry.name);
    }
    if (matches.size() == 1)
        return matches.front();
    if (matches.size() > 1) {
        std::string names;
        for (const fs::path& match : matches)
            names += (names.empty() ? "" : ", ") + QuoteForLog(match.filename().string());
        Log::Error("Resources: " + QuoteForLog(path) + " is ambiguous: " + names);
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const std::optional<fs::path> file = FindFile(path);
    if (!file)
        return std::nullopt;
    return FileSystem::ReadAll(*file);
}

} // namespace engine
