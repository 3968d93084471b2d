#pragma once

#include "engine/runtime/FieldInfo.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;
class JsonMapper;

/// The answer to "which prototype is the prefab `name`?" while reading.
struct PrefabLookupResult {
    GameObject* prototype = nullptr; // null: none
    std::string problem;             // why there is none, when it exists but cannot be used
    bool complete = true;            // false while its own references are still being filled
};

/// Reads the object format (docs/object-format.md) into detached, inert object trees: the
/// one reader behind prefabs, scenes and asset bundles. Every problem is a `JsonError`
/// naming the file and the JSON pointer ("assets/prefabs/Chip.json: /components/1/speed:
/// expected a number"); nothing is kept from a read that failed.
///
/// References are filled in a second step, once every tree of the document exists, so they
/// may point forwards; the trees must stay alive until `ResolveReferences` has run.
class ObjectReader final : private FieldReadContext {
public:
    using PrefabLookup = std::function<PrefabLookupResult(const std::string& name)>;

    /// Deepest object nesting accepted (prefab instances included): deeper data is refused
    /// rather than risking the stack.
    static constexpr int kMaxDepth = 100;
    /// Deepest JSON nesting of a document in this format (prefab, scene or bundle): room for
    /// `kMaxDepth` objects, two levels each (the object and its "children"), with fields and
    /// overrides on the deepest. Deeper text is refused before a tree of it is built.
    static constexpr int kMaxJsonDepth = 512;

    /// `file` names the source in errors; `prefabs` answers {"prefab": ...} references and
    /// instances (none when null). Scene references are allowed only with `sceneDocument`.
    ObjectReader(std::string file, PrefabLookup prefabs, bool sceneDocument);
    ~ObjectReader() override;
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;

    /// One object, in the object format or as a prefab instance; `defaultName` when it has no
    /// "name". References stay pending.
    std::unique_ptr<GameObject> ReadObject(const JsonMapper& value, const std::string& defaultName);
    /// The roots of a scene document {"roots": [...]}. References stay pending.
    std::vector<std::unique_ptr<GameObject>> ReadSceneRoots(const JsonMapper& document);
    /// Fills every pending reference; `sceneRoots` answer {"scene": ...}.
    void ResolveReferences(const std::vector<GameObject*>& sceneRoots = {});

    /// Parses and reads one prefab document, references resolved.
    static std::unique_ptr<GameObject> ReadPrefab(std::string_view text, const std::string& file,
                                                  const std::string& defaultName, PrefabLookup prefabs);
    /// Parses and reads one scene document, references resolved.
    static std::vector<std::unique_ptr<GameObject>> ReadScene(std::string_view text, const std::string& file,
                                                              PrefabLookup prefabs);

private:
    struct Pending {
        PendingReference reference;
        GameObject* treeRoot; // what "path" starts from
    };

    void DeferReference(PendingReference reference) override;

    std::unique_ptr<GameObject> ReadTree(const JsonMapper& value, const std::string& defaultName, int depth,
                                         GameObject* treeRoot);
    std::unique_ptr<GameObject> ReadInstance(const JsonMapper& value, int depth);
    void ReadCommon(GameObject& go, const JsonMapper& value, const std::string& key);
    void ReadComponent(GameObject& go, const JsonMapper& value);
    void ReadComponentFields(Component& component, const JsonMapper& value, bool allowType);
    void ApplyOverrides(GameObject& go, const JsonMapper& value);
    GameObject* FindTarget(const Pending& pending, const std::vector<GameObject*>& sceneRoots);

    std::string file;
    PrefabLookup prefabs;
    bool sceneDocument;
    GameObject* currentRoot = nullptr; // tree root of the fields being read
    std::vector<Pending> pending;
};

} // namespace engine
