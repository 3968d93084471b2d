/*
 * Turns a GameObject tree into ordered JSON by walking it depth first: an object's own settings,
 * its transform, its components, then its children. One TreeWriter serves a whole tree and hands
 * itself to the field writers as context, so that references can be written through
 * WriteReference. The root it was built with decides how a reference is spelled, so the same
 * target can come out differently in two dumps.
 */
#include "engine/data/ObjectWriter.h"

#include "engine/base/JsonMapper.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Prefabs.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Transform.h"
#include "engine/runtime/TypeInfo.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// A component is represented by the object it sits on. Any other kind of Object gives null, which
// WriteReference turns into a JSON null.
const GameObject* OwnerOf(const Object& target) {
    if (const auto* go = dynamic_cast<const GameObject*>(&target))
        return go;
    if (const auto* c = dynamic_cast<const Component*>(&target))
        return &c->gameObject();
    return nullptr;
}

// "a/b/c" from `top` down to `go`, or false when `go` is not inside `top`.
bool PathBelow(const GameObject& top, const GameObject& go, std::string& path) {
    // Climbs from `go` and prepends names: for C under B under `top`, "C" becomes "B/C". When `go`
    // is `top` the path stays empty and the result is true. After false, `path` holds a partial
    // climb and must not be used.
    path.clear();
    for (const GameObject* at = &go; at != &top; at = at->Parent()) {
        if (!at->Parent())
            return false;
        path.insert(0, path.empty() ? at->GetName() : at->GetName() + "/");
    }
    return true;
}

class TreeWriter final : public FieldWriteContext {
public:
    explicit TreeWriter(const GameObject& top) : root(top) {}

    // The order of the cases matters: the written tree comes first, so a prototype that refers to
    // itself gets an empty "path", not its prefab name. Only the root of a prototype can be named
    // as a prefab; a child of one falls through to the later cases.
    void WriteReference(Json& out, const Object* target, bool withComponent) const override {
        const GameObject* go = target ? OwnerOf(*target) : nullptr;
        if (!go) {
            out = nullptr;
            return;
        }
        const GameObject* top = go;
        while (top->Parent())
            top = top->Parent();
        std::string path;
        out = Json::object();
        if (PathBelow(root, *go, path)) {
            out["path"] = path;
        } else if (const std::string prefab = Prefabs::NameOf(*top); !prefab.empty() && top == go) {
            out["prefab"] = prefab;
        } else if (top->scene()) {
            // Computed again from the target's own root, since the failed call above left a
            // partial path. Coin in Props under root Level gives "Props/Coin", written as
            // "Level/Props/Coin".
            PathBelow(*top, *go, path);
            out["scene"] = path.empty() ? top->GetName() : top->GetName() + "/" + path;
        } else {
            out["object"] = go->GetName();
        }
        if (withComponent && target != go)
            out["component"] = target->GetType().GetName();
    }

    Json WriteObject(const GameObject& go) const {
        Json out = Json::object();
        out["name"] = go.GetName();
        out["active"] = go.activeSelf();
        const std::string& layerName = Layers::LayerToName(go.layer);
        if (layerName.empty())
            out["layer"] = go.layer;
        else
            out["layer"] = layerName;
        out["tag"] = go.tag;
        const Transform& t = go.transform();
        // ordered_json keeps its members in a vector, so adding a key to `out` can invalidate this
        // reference. Finish with it before "components" is added; the same holds for `components`
        // before "children".
        Json& transform = out["transform"];
        FieldCodec<Vector3>::Write(t.localPosition(), transform["position"], *this);
        FieldCodec<Quaternion>::Write(t.localRotation(), transform["rotation"], *this);
        FieldCodec<Vector3>::Write(t.localScale(), transform["scale"], *this);
        Json& components = out["components"] = Json::array();
        // Starts at 1: component 0 is left out of the array, and the transform has its own key
        // above.
        for (std::size_t i = 1; i < go.ComponentCount(); ++i)
            components.push_back(WriteComponent(go.GetComponentAt(i)));
        Json& children = out["children"] = Json::array();
        for (std::size_t i = 0; i < go.ChildCount(); ++i)
            children.push_back(WriteObject(go.GetChild(i)));
        return out;
    }

private:
    Json WriteComponent(const Component& c) const {
        Json out = Json::object();
        const TypeInfo& type = c.GetType();
        out["type"] = type.GetName();
        if (const auto* b = dynamic_cast<const Behaviour*>(&c))
            out["enabled"] = b->enabled();
        // Each level of the type's lineage writes its own fields, through the pointer FieldSelf
        // gives for that level. All levels share one flat JSON object, so a field name used at two
        // levels lands on the same key.
        for (const TypeInfo* level : type.Lineage())
            for (const auto& field : level->fields.All())
                field->Write(level->FieldSelf(c), out[field->Name()], *this);
        return out;
    }

    // Not owned: the tree must outlive the writer.
    const GameObject& root;
};

} // namespace

Json ObjectWriter::Write(const GameObject& object) { return TreeWriter(object).WriteObject(object); }

// Each root gets its own TreeWriter, so a reference from one root to another is written as
// "scene", not "path".
Json ObjectWriter::WriteScene(const Scene& scene) {
    Json out = Json::object();
    Json& roots = out["roots"] = Json::array();
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        roots.push_back(Write(scene.GetRoot(i)));
    return out;
}

std::string ObjectWriter::WriteText(const GameObject& object, int indent) {
    // With `replace`, bytes that are not valid UTF-8 come out as U+FFFD; the default handler would
    // throw.
    return Write(object).dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace engine
