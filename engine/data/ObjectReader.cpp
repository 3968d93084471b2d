/*
 * Builds detached object trees from parsed JSON, for prefabs and for scenes. ReadTree creates
 * objects, components and children by recursion, and turns to ReadInstance where a value names a
 * prefab to copy and override. References met in the fields are not followed at once:
 * DeferReference queues them with the tree root current at that moment, and ResolveReferences
 * finds the targets once the trees exist. The static ReadPrefab and ReadScene run these steps in
 * order; a caller that drives a reader itself must keep the trees alive until the references are
 * resolved. Bad input ends the read with an exception.
 */
#include "engine/data/ObjectReader.h"

#include "engine/base/JsonMapper.h"
#include "engine/base/PathPart.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Transform.h"
#include "engine/runtime/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace engine {
namespace {

bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
    for (std::string_view k : keys)
        if (k == key)
            return true;
    return false;
}

// Counts levels, not links: an object without children has depth 1.
int TreeDepth(const GameObject& go) {
    int deepest = 0;
    for (std::size_t i = 0; i < go.ChildCount(); ++i) {
        const int d = TreeDepth(go.GetChild(i));
        if (d > deepest)
            deepest = d;
    }
    return deepest + 1;
}

// "Type" or "Type[2]": a component type name and which component of that type (from 0).
bool SplitComponentKey(std::string_view key, std::string_view& typeName, std::size_t& index) {
    typeName = key;
    index = 0;
    const std::size_t open = key.find('[');
    if (open == std::string_view::npos)
        return true;
    // Refuses "Type[]", where `open` is 4 and the size is 6, so 4 + 2 reaches the end. Calling
    // back() is valid here because a bracket was found, so the key is not empty.
    if (key.back() != ']' || open + 2 >= key.size())
        return false;
    const char* first = key.data() + open + 1;
    const char* last = key.data() + key.size() - 1;
    const auto r = std::from_chars(first, last, index);
    // The number must fill the brackets: "Type[2]" parses up to the closing one, while "Type[2x]"
    // stops at the x and is refused. A minus sign fails too, since the index is unsigned.
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    typeName = key.substr(0, open);
    return true;
}

} // namespace

// `lookup` may be null; each path that would call it is guarded, by ReadInstance for instances and
// by DeferReference for references.
ObjectReader::ObjectReader(std::string fileName, PrefabLookup lookup, bool scene)
    : file(std::move(fileName)), prefabs(std::move(lookup)), sceneDocument(scene) {}

ObjectReader::~ObjectReader() = default;

// Refuses kinds of reference that this document can't answer while reading, so FindTarget can rely
// on `prefabs` being set for a prefab reference. The current root is stored along with the
// reference because it will have changed by the time the paths are followed.
void ObjectReader::DeferReference(PendingReference reference) {
    if (reference.kind == ReferenceKind::Scene && !sceneDocument)
        throw JsonError(file, reference.at,
                        "a {\"scene\": ...} reference is only allowed in scene files; use {\"path\": ...}");
    if (reference.kind == ReferenceKind::Prefab && !prefabs)
        throw JsonError(file, reference.at, "there are no prefabs to refer to here");
    pending.push_back({std::move(reference), currentRoot});
}

std::unique_ptr<GameObject> ObjectReader::ReadObject(const JsonMapper& value, const std::string& defaultName) {
    return ReadTree(value, defaultName, 1, nullptr);
}

// `depth` is 1 for the top object. `treeRoot` is null for the top object, which then becomes the
// root for everything below it.
std::unique_ptr<GameObject> ObjectReader::ReadTree(const JsonMapper& value, const std::string& defaultName, int depth,
                                                   GameObject* treeRoot) {
    if (!value.IsObject())
        value.Fail("expected an object");
    if (depth > kMaxDepth)
        value.Fail("objects are nested more than " + std::to_string(kMaxDepth) + " deep");
    // An instance starts a tree of its own for paths, so the enclosing root is not passed on.
    if (value.Has("prefab"))
        return ReadInstance(value, depth);
    const std::vector<std::string> keys = value.Keys();
    // Keys are checked before anything is built, so a misspelt key is reported instead of being
    // ignored.
    for (const std::string& key : keys)
        if (!IsOneOf(key, {"name", "active", "layer", "tag", "transform", "components", "children"}))
            value[key].Fail("unknown key " + QuoteForLog(key));

    std::string name = defaultName;
    if (const auto n = value.Find("name"))
        name = n->AsString();
    auto go = std::make_unique<GameObject>(std::move(name));
    // Children receive this same root, so a path in a deep child's field starts at the top of the
    // tree and not at the child.
    GameObject* root = treeRoot ? treeRoot : go.get();
    for (const std::string& key : keys)
        if (IsOneOf(key, {"active", "layer", "tag", "transform"}))
            ReadCommon(*go, value[key], key);

    if (const auto components = value.Find("components")) {
        if (!components->IsArray())
            components->Fail("expected an array of components");
        for (std::size_t i = 0; i < components->Size(); ++i) {
            currentRoot = root;
            ReadComponent(*go, (*components)[i]);
        }
    }
    if (const auto children = value.Find("children")) {
        if (!children->IsArray())
            children->Fail("expected an array of objects");
        for (std::size_t i = 0; i < children->Size(); ++i)
            go->AddChild(ReadTree((*children)[i], "GameObject", depth + 1, root));
    }
    return go;
}

// Makes an independent copy of a prototype and changes only the copy. The other keys of an
// ordinary object are refused beside "prefab", as they belong inside "overrides".
std::unique_ptr<GameObject> ObjectReader::ReadInstance(const JsonMapper& value, int depth) {
    for (const std::string& key : value.Keys())
        if (key != "prefab" && key != "overrides")
            value[key].Fail("unknown key " + QuoteForLog(key) + " in a prefab instance (changes go in \"overrides\")");
    const JsonMapper nameValue = value["prefab"];
    const std::string name = nameValue.AsString();
    if (!prefabs)
        nameValue.Fail("there are no prefabs to make an instance of here");
    const PrefabLookupResult found = prefabs(name);
    if (!found.prototype)
        nameValue.Fail(found.problem.empty() ? "unknown prefab " + QuoteForLog(name) : found.problem);
    // A copy made now would miss the references the prototype has yet to get.
    if (!found.complete)
        nameValue.Fail("prefab " + QuoteForLog(name) +
                       " cannot be copied here: it refers to this one, directly or not, and is still being read");
    // The instance's root takes the place at `depth` itself, hence the minus 1. A prototype 3
    // levels deep fits at depth 98 (97 + 3 = 100) but not at 99 (98 + 3 = 101).
    if (depth - 1 + TreeDepth(*found.prototype) > kMaxDepth)
        nameValue.Fail("objects are nested more than " + std::to_string(kMaxDepth) + " deep");

    // The prototype's references are already filled, so CopyTree can point the internal ones at
    // the copy; only references in the overrides are still to be queued.
    std::unique_ptr<GameObject> copy = CopyTree(*found.prototype);
    if (const auto overrides = value.Find("overrides")) {
        // Paths in the overrides start at the instance, as they do in the prefab itself.
        GameObject* saved = currentRoot;
        currentRoot = copy.get();
        ApplyOverrides(*copy, *overrides);
        currentRoot = saved;
    }
    return copy;
}

// Applies one key to an object, for new objects and overrides alike. ReadTree never sends "name",
// because it names the object on construction; that branch serves ApplyOverrides.
void ObjectReader::ReadCommon(GameObject& go, const JsonMapper& value, const std::string& key) {
    if (key == "name") {
        go.SetName(value.AsString());
    } else if (key == "active") {
        go.SetActive(value.AsBool()); // inert: no callbacks
    } else if (key == "layer") {
        if (value.Json().is_string()) {
            const std::string layerName = value.AsString();
            // A negative result means that no layer has this name; it must not reach `layer`,
            // which holds an index from 0 up to Layers::Count - 1.
            const int layer = Layers::NameToLayer(layerName);
            if (layer < 0)
                value.Fail("no layer is named " + QuoteForLog(layerName));
            go.layer = layer;
        } else if (value.Json().is_number()) {
            const int layer = value.AsInt();
            if (layer < 0 || layer >= Layers::Count)
                value.Fail("layer " + std::to_string(layer) + " is outside 0..31");
            go.layer = layer;
        } else {
            value.Fail("expected a layer name or number");
        }
    } else if (key == "tag") {
        std::string tag = value.AsString();
        if (tag.empty())
            value.Fail("a tag cannot be empty (objects without one are \"Untagged\")");
        go.tag = std::move(tag);
    } else if (key == "transform") {
        if (!value.IsObject())
            value.Fail("expected an object {\"position\", \"rotation\", \"scale\"}");
        Transform& t = go.transform();
        // Parts that are not given keep their present value: the new Transform's own for a fresh
        // object, the prototype's for an override.
        for (const std::string& part : value.Keys()) {
            const JsonMapper v = value[part];
            if (part == "position") {
                Vector3 p;
                FieldCodec<Vector3>::Read(p, v, *this);
                t.SetLocalPosition(p);
            } else if (part == "rotation") {
                t.SetLocalRotation(detail::ReadRotation(v));
            } else if (part == "scale") {
                Vector3 s;
                FieldCodec<Vector3>::Read(s, v, *this);
                t.SetLocalScale(s);
            } else {
                v.Fail("unknown key " + QuoteForLog(part) + " in a transform");
            }
        }
    }
}

void ObjectReader::ReadComponent(GameObject& go, const JsonMapper& value) {
    if (!value.IsObject())
        value.Fail("expected a component {\"type\": ...}");
    const JsonMapper typeValue = value["type"];
    const TypeInfo& type = detail::ReadComponentType(typeValue);
    // Each object already has its Transform in slot 0, and ReadCommon fills it; a second one would
    // be attached beside it.
    if (&type == &Transform::StaticType())
        typeValue.Fail("the Transform is given by \"transform\", not as a component");
    if (!type.factory)
        typeValue.Fail(QuoteForLog(type.GetName()) + " cannot be made: it is abstract");
    // The component joins the object before its fields are read, so the fields are filled in
    // place, in the component the tree keeps.
    Component& c = go.AttachComponent(type.factory());
    ReadComponentFields(c, value, true);
}

// Writes only the fields that are named, leaving the rest at the factory's or the prototype's
// values. `allowType` is true for a component being created, where "type" has already been used;
// in overrides "type" gets no special treatment and is looked up as a field like other keys.
void ObjectReader::ReadComponentFields(Component& component, const JsonMapper& value, bool allowType) {
    if (!value.IsObject())
        value.Fail("expected an object of fields");
    const TypeInfo& type = component.GetType();
    for (const std::string& key : value.Keys()) {
        const JsonMapper field = value[key];
        if (key == "type" && allowType)
            continue;
        // Handled before the field lookup, because the flag is set through SetEnabled and not
        // through a serialized field.
        if (key == "enabled") {
            auto* behaviour = dynamic_cast<Behaviour*>(&component);
            if (!behaviour)
                field.Fail(type.GetName() + " is not a Behaviour: it has no \"enabled\"");
            behaviour->SetEnabled(field.AsBool());
            continue;
        }
        const TypeInfo* declaring = nullptr;
        const FieldInfo* info = type.FindField(key, &declaring);
        if (!info)
            field.Fail("unknown field " + QuoteForLog(key) + " in " + type.GetName());
        // The field may be declared by a base class. `declaring` is the level that owns it, and
        // FieldSelf must be asked of that level to reach the right part of the component.
        info->Read(declaring->FieldSelf(component), field, *this);
    }
}

// Edits an existing object in place, by recursion through "children". Unlike in ReadTree,
// "components" and "children" are objects keyed by what they change, so overrides can alter
// existing parts but not add new ones.
void ObjectReader::ApplyOverrides(GameObject& go, const JsonMapper& value) {
    if (!value.IsObject())
        value.Fail("expected an object of overrides");
    for (const std::string& key : value.Keys()) {
        const JsonMapper part = value[key];
        if (IsOneOf(key, {"name", "active", "layer", "tag", "transform"})) {
            ReadCommon(go, part, key);
        } else if (key == "components") {
            if (!part.IsObject())
                part.Fail("expected an object: component type to fields");
            for (const std::string& componentKey : part.Keys()) {
                const JsonMapper fields = part[componentKey];
                std::string_view typeName;
                std::size_t index = 0;
                if (!SplitComponentKey(componentKey, typeName, index))
                    fields.Fail("expected a component type, or a type and an index as \"Type[1]\"");
                Component* target = nullptr;
                // Counts down through the components with exactly this type name, starting after
                // the Transform. With A, B, A in slots 1 to 3, the key "A[1]" lowers the index to
                // 0 at slot 1, skips slot 2 and picks slot 3. A component of a derived type does
                // not match its base's name.
                for (std::size_t i = 1; i < go.ComponentCount() && !target; ++i) {
                    if (go.GetComponentAt(i).GetType().GetName() != typeName)
                        continue;
                    if (index == 0)
                        target = &go.GetComponentAt(i);
                    else
                        --index;
                }
                if (!target)
                    fields.Fail("'" + go.GetName() + "' has no component " + QuoteForLog(componentKey));
                ReadComponentFields(*target, fields, false);
            }
        } else if (key == "children") {
            if (!part.IsObject())
                part.Fail("expected an object: child path to overrides");
            for (const std::string& path : part.Keys()) {
                // An empty path counts as no child, since overrides for the object itself belong
                // one level up.
                Transform* child = path.empty() ? nullptr : go.transform().Find(path);
                if (!child)
                    part[path].Fail("'" + go.GetName() + "' has no child at " + QuoteForLog(path));
                // Nested "children" paths start at this child, but `currentRoot` stays as it is,
                // so references in the overridden fields still start at the instance.
                ApplyOverrides(child->gameObject(), part[path]);
            }
        } else {
            part.Fail("unknown key " + QuoteForLog(key) + " in overrides");
        }
    }
}

std::vector<std::unique_ptr<GameObject>> ObjectReader::ReadSceneRoots(const JsonMapper& document) {
    if (!document.IsObject())
        document.Fail("expected a scene {\"roots\": [...]}");
    for (const std::string& key : document.Keys())
        if (key != "roots")
            document[key].Fail("unknown key " + QuoteForLog(key) + " in a scene");
    const JsonMapper roots = document["roots"];
    if (!roots.IsArray())
        roots.Fail("expected an array of objects");
    std::vector<std::unique_ptr<GameObject>> out;
    out.reserve(roots.Size());
    // Each root starts a tree of its own at depth 1, so "path" references in one root can't reach
    // into another; that takes a "scene" reference.
    for (std::size_t i = 0; i < roots.Size(); ++i)
        out.push_back(ReadTree(roots[i], "GameObject", 1, nullptr));
    return out;
}

// Returns the object a reference names or throws; it doesn't return null for a name that can't be
// found. Whether that object has the wanted component is left to the caller.
GameObject* ObjectReader::FindTarget(const Pending& p, const std::vector<GameObject*>& sceneRoots) {
    const PendingReference& r = p.reference;
    switch (r.kind) {
    case ReferenceKind::Prefab: {
        // `complete` is not checked, unlike in ReadInstance: a reference needs only the
        // prototype's address, not its finished contents.
        const PrefabLookupResult found = prefabs(r.target);
        if (!found.prototype)
            throw JsonError(file, r.at,
                            found.problem.empty() ? "unknown prefab " + QuoteForLog(r.target) : found.problem);
        return found.prototype;
    }
    case ReferenceKind::Path: {
        if (r.target.empty())
            return p.treeRoot;
        if (Transform* t = p.treeRoot->transform().Find(r.target))
            return &t->gameObject();
        throw JsonError(file, r.at, "'" + p.treeRoot->GetName() + "' has no object at " + QuoteForLog(r.target));
    }
    case ReferenceKind::Scene: {
        const std::size_t slash = r.target.find('/');
        // For "A/B/C" the root name is "A" and "B/C" is searched below it. Without a slash, substr
        // takes the whole target as the root name.
        const std::string rootName = r.target.substr(0, slash);
        for (GameObject* root : sceneRoots) {
            if (root->GetName() != rootName)
                continue;
            if (slash == std::string::npos)
                return root;
            // Root names may repeat. When the rest of the path isn't found under one root, the
            // search goes on to the next root of that name, and the first hit wins.
            if (Transform* t = root->transform().Find(std::string_view(r.target).substr(slash + 1)))
                return &t->gameObject();
        }
        throw JsonError(file, r.at, "the scene has no object at " + QuoteForLog(r.target));
    }
    }
    throw JsonError(file, r.at, "unknown reference kind");
}

// Runs after the trees are complete, so references may point forwards or to each other. The list
// is cleared only when every assignment has succeeded; a second call then has nothing to do.
void ObjectReader::ResolveReferences(const std::vector<GameObject*>& sceneRoots) {
    for (const Pending& p : pending) {
        const PendingReference& r = p.reference;
        GameObject* target = FindTarget(p, sceneRoots);
        if (r.assign(r.destination, *target, r.component))
            continue;
        // `assign` returned false, so the error names what was missing. With a requested component
        // A and an expected type B it reads "has no A component that is a B"; without a requested
        // one it names just the expected type.
        std::string wanted = (r.component ? r.component->GetName() : r.expected) + " component";
        if (r.component && r.component->GetName() != r.expected)
            wanted += " that is a " + r.expected;
        throw JsonError(file, r.at, "'" + target->GetName() + "' has no " + wanted);
    }
    pending.clear();
}

std::unique_ptr<GameObject> ObjectReader::ReadPrefab(std::string_view text, const std::string& file,
                                                     const std::string& defaultName, PrefabLookup prefabs) {
    const nlohmann::ordered_json document = JsonMapper::Parse(text, file, kMaxJsonDepth);
    // Passing false makes DeferReference refuse "scene" references, as a prefab has no scene roots
    // to search.
    ObjectReader reader(file, std::move(prefabs), false);
    std::unique_ptr<GameObject> root = reader.ReadObject(JsonMapper(document, file), defaultName);
    reader.ResolveReferences();
    return root;
}

std::vector<std::unique_ptr<GameObject>> ObjectReader::ReadScene(std::string_view text, const std::string& file,
                                                                 PrefabLookup prefabs) {
    const nlohmann::ordered_json document = JsonMapper::Parse(text, file, kMaxJsonDepth);
    ObjectReader reader(file, std::move(prefabs), true);
    std::vector<std::unique_ptr<GameObject>> roots = reader.ReadSceneRoots(JsonMapper(document, file));
    // Plain pointers for the name search; `roots` keeps ownership and must not change until the
    // references are resolved.
    std::vector<GameObject*> view;
    view.reserve(roots.size());
    for (const auto& r : roots)
        view.push_back(r.get());
    reader.ResolveReferences(view);
    return roots;
}

} // namespace engine
