#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClip;
class AnimatorController;
struct SkeletonData;

/// Every clip, animator controller and skeleton the game can name, read from the animation
/// folder (assets/anim): each `*.json` below it holds any of {"clips": {...}, "controllers":
/// {...}, "skeletons": {...}} (the format is in docs/anim-format.md). Names are global; a name
/// defined twice keeps the first in file-name order, with an error naming both files.
/// A bad entry is logged (file and JSON pointer) and skipped; the rest of the file loads.
class AnimationLibrary {
public:
    /// Reads the folder, replacing what was loaded. False when the folder cannot be read.
    static bool Load(const std::filesystem::path& folder);
    /// Adds the entries of one JSON document (tests and tools); `label` names it in errors.
    /// Returns the number of entries that failed.
    static int LoadText(std::string_view json, std::string_view label);
    /// Loaded by `Load`/`LoadText`, or lazily at the first lookup from the assets folder
    /// (the parent of `Resources::Folder()`, else $BISTRO_ASSETS) + "/anim".
    static bool IsLoaded();

    static std::shared_ptr<const AnimationClip> FindClip(std::string_view name);
    static std::shared_ptr<const AnimatorController> FindController(std::string_view name);
    static std::shared_ptr<const SkeletonData> FindSkeleton(std::string_view name);

    /// Adds or replaces an entry made in code.
    static void Add(std::shared_ptr<const AnimationClip> clip);
    static void Add(std::shared_ptr<const AnimatorController> controller);
    static void Add(std::shared_ptr<const SkeletonData> skeleton);

    static std::vector<std::string> ClipNames();
    static std::vector<std::string> ControllerNames();
    static std::vector<std::string> SkeletonNames();

    /// Forgets everything (the next lookup loads lazily again).
    static void Clear();
};

} // namespace engine
