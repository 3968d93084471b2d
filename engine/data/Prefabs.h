#pragma once

#include "engine/data/ObjectReader.h"
#include "engine/runtime/GameObject.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The prefab library: every <assets>/prefabs/**.json, named by its path under prefabs/
/// without the extension ("Chip", "Effects/Spark"). Each is read the first time it is asked
/// for, once per run, into a prototype that gets no callbacks and is in no scene. Prototypes
/// are mutable and live for the whole run: a change to one shows in every later copy.
/// Names never become paths: the folder is listed once and names are looked up in that list.
class Prefabs {
public:
    /// The assets folder, the one that holds prefabs/ (set by the application at start).
    /// Forgets the prototypes read so far (references to them read null).
    static void SetRoot(const std::filesystem::path& assetsFolder);
    /// <assets>/prefabs; empty before `SetRoot`.
    static std::filesystem::path Folder();

    /// The prototype; null when there is no such prefab. A prefab whose file is broken throws
    /// its JsonError (file and JSON pointer) or IoError, at every ask.
    static GameObject* Find(std::string_view name);
    /// The prototype's own `T` component; null when there is no such prefab or it has none.
    template <class T>
    static T* FindComponent(std::string_view name);
    /// The root `T` component of the first prefab in `Names()` order that has one; null when
    /// none has. Reads every prefab up to that one.
    template <class T>
    static T* FindFirstWith();

    /// Every prefab name, sorted (byte order).
    static std::vector<std::string> Names();
    /// Reads every prefab (the asset check); throws the first failure.
    static void LoadAll();
    /// The name of a prototype of the library; empty when `object` is not one.
    static std::string NameOf(const GameObject& object);

    /// How the object reader finds prefabs for scene files.
    static PrefabLookupResult Lookup(const std::string& name);
};

template <class T>
T* Prefabs::FindComponent(std::string_view name) {
    GameObject* prototype = Find(name);
    return prototype ? prototype->GetComponent<T>() : nullptr;
}

template <class T>
T* Prefabs::FindFirstWith() {
    for (const std::string& name : Names())
        if (T* found = FindComponent<T>(name))
            return found;
    return nullptr;
}

} // namespace engine
