/*
 * Duplicates live object trees and places the duplicates under a parent or in the active scene.
 * Each Instantiate overload makes an inert copy first, then hands it to PlaceCopy with a Placement
 * that says where it goes; CopyTree stops after the copy. TreeCopier builds the whole structure
 * before it copies serialized fields, because a field may refer to something later in the tree.
 * Finding the counterpart of a reference relies on original and copy keeping the same child and
 * component order, so a position found in one serves as an index into the other.
 */
#include "engine/data/Instantiate.h"

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/FieldInfo.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"
#include "engine/runtime/TypeInfo.h"

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {
namespace {

// Compares addresses rather than names, so siblings with equal names stay distinct. The throw
// means that parent and child disagree about their link.
std::size_t ChildIndex(const GameObject& parent, const GameObject& child) {
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
        if (&parent.GetChild(i) == &child)
            return i;
    throw std::logic_error("A child is missing from its parent's list.");
}

// Copies one tree in two passes: first the objects and fresh components (so that every
// reference target exists in the copy), then the serialized fields.
class TreeCopier final : public FieldCopyContext {
public:
    explicit TreeCopier(const GameObject& original) : source(original) {}

    std::unique_ptr<GameObject> Run(std::string rootName) {
        std::unique_ptr<GameObject> root = CopyStructure(source, std::move(rootName));
        // Must be set before CopyFields runs: Remap walks down from this pointer while the fields
        // are being copied.
        copy = root.get();
        CopyFields(source, *root);
        return root;
    }

    // Turns a reference held by the original into the one its copy should hold. Null fails both
    // casts and comes back as null, and an object that is neither a GameObject nor a Component
    // comes back unchanged.
    Object* Remap(Object* original) const override {
        const GameObject* go = dynamic_cast<const GameObject*>(original);
        const Component* component = nullptr;
        if (!go) {
            component = dynamic_cast<const Component*>(original);
            if (!component)
                return original;
            go = &component->gameObject();
        }
        // The route from the copied root down to the target, as child indices.
        std::vector<std::size_t> route;
        // Climbs from the target to the source, noting each position. For the second child of the
        // source's first child the route becomes 1, 0; read backwards it goes down through child
        // 0, then child 1. When the target is the source itself the route is empty and the walk
        // ends at the copied root.
        for (const GameObject* at = go; at != &source; at = at->Parent()) {
            const GameObject* parent = at->Parent();
            if (!parent)
                return original; // outside the copied tree: the reference stays
            route.push_back(ChildIndex(*parent, *at));
        }
        GameObject* target = copy;
        for (auto it = route.rbegin(); it != route.rend(); ++it)
            target = &target->GetChild(*it);
        if (!component)
            return target;
        // CopyStructure attached the components in the original's order, so the same index finds
        // the counterpart.
        return &target->GetComponentAt(detail::ComponentIndex(*component));
    }

private:
    // Builds one object and, by recursion, its children. Component fields keep the values their
    // factory gave them until CopyFields runs.
    static std::unique_ptr<GameObject> CopyStructure(const GameObject& from, std::string name) {
        auto to = std::make_unique<GameObject>(std::move(name));
        to->SetActive(from.activeSelf()); // inert: no callbacks
        to->layer = from.layer;
        to->tag = from.tag;
        const Transform& ft = from.transform();
        Transform& tt = to->transform();
        tt.SetLocalPosition(ft.localPosition());
        tt.SetLocalRotation(ft.localRotation());
        tt.SetLocalScale(ft.localScale());
        // Starts at 1 because slot 0 holds the Transform, which the new object already has and
        // whose values were copied above.
        for (std::size_t i = 1; i < from.ComponentCount(); ++i) {
            const Component& c = from.GetComponentAt(i);
            const TypeInfo& type = c.GetType();
            // A class without its own ENGINE_OBJECT reports its base's record, whose factory
            // would make the base and silently drop the derived class.
            if (!type.cppType || typeid(c) != *type.cppType)
                throw std::logic_error("Can't copy a " + detail::DemangledName(typeid(c)) + " on '" + from.GetName() +
                                       "': the class has no ENGINE_OBJECT of its own (it reports '" + type.GetName() +
                                       "').");
            if (!type.factory)
                throw std::logic_error("Can't copy a " + type.GetName() + " on '" + from.GetName() +
                                       "': the type has no factory (abstract or not default-constructible).");
            Component& made = to->AttachComponent(type.factory());
            // The typeid check above ensures that the type record belongs to the class of `c`,
            // which the static_cast relies on.
            if (const auto* b = dynamic_cast<const Behaviour*>(&c); b && !b->enabled())
                static_cast<Behaviour&>(made).SetEnabled(false);
        }
        for (std::size_t i = 0; i < from.ChildCount(); ++i) {
            const GameObject& child = from.GetChild(i);
            to->AddChild(CopyStructure(child, child.GetName()));
        }
        return to;
    }

    // Goes up to the topmost base first, then copies each level's own fields. FieldSelf is asked
    // again at each level, since the fields of a level are reached through that level's part of
    // the component.
    void CopyLevel(const TypeInfo& type, const Component& from, Component& to) const {
        if (const TypeInfo* base = type.GetBase())
            CopyLevel(*base, from, to);
        if (type.fields.Empty())
            return;
        void* self = type.FieldSelf(to);
        const void* original = type.FieldSelf(from);
        for (const auto& field : type.fields.All())
            field->Copy(self, original, *this);
    }

    // Walks both trees in step and pairs components and children by index, so nothing may be added
    // or removed in either tree between the two passes.
    void CopyFields(const GameObject& from, GameObject& to) const {
        for (std::size_t i = 1; i < from.ComponentCount(); ++i) {
            const Component& c = from.GetComponentAt(i);
            CopyLevel(c.GetType(), c, to.GetComponentAt(i));
        }
        for (std::size_t i = 0; i < from.ChildCount(); ++i)
            CopyFields(from.GetChild(i), to.GetChild(i));
    }

    const GameObject& source;
    GameObject* copy = nullptr;
};

void RequireLive(const Object& object, const char* what) {
    if (object.IsDestroyed())
        throw MissingReference(std::string("The ") + what + " you want to instantiate with has been destroyed.");
}

} // namespace

std::unique_ptr<GameObject> CopyTree(const GameObject& original) {
    RequireLive(original, "object");
    return TreeCopier(original).Run(original.GetName());
}

namespace detail {

std::unique_ptr<GameObject> CopyForInstantiate(const GameObject& original) {
    RequireLive(original, "object");
    return TreeCopier(original).Run(original.GetName() + "(Clone)");
}

// The index counts the Transform in slot 0, so it can be passed straight to GetComponentAt.
std::size_t ComponentIndex(const Component& component) {
    const GameObject& go = component.gameObject();
    for (std::size_t i = 0; i < go.ComponentCount(); ++i)
        if (&go.GetComponentAt(i) == &component)
            return i;
    throw std::logic_error("A component is missing from its object's list.");
}

// Takes ownership of the copy and gives it to the parent or the scene; the returned reference is
// to the object they now hold. The transform is written before attaching, because Awake may run
// during the attach and has to see the final placement. `position` and `rotation` must be set
// together: only the first is tested, but both are dereferenced.
GameObject& PlaceCopy(std::unique_ptr<GameObject> copy, const GameObject& original, const Placement& where) {
    Transform& t = copy->transform();
    if (where.parent) {
        Transform& parent = *where.parent;
        RequireLive(parent.gameObject(), "parent");
        if (where.position) {
            t.SetLocalPosition(parent.InverseTransformPoint(*where.position));
            // Undoes the parent's rotation: with the parent turned 90 degrees about an axis and
            // 120 wanted about the same one, the local rotation is 30.
            t.SetLocalRotation(glm::inverse(parent.rotation()) * *where.rotation);
        } else if (where.worldPositionStays) {
            const Transform& o = original.transform();
            t.SetLocalPosition(parent.InverseTransformPoint(o.position()));
            t.SetLocalRotation(glm::inverse(parent.rotation()) * o.rotation());
            const Vector3 ps = parent.lossyScale();
            const Vector3 ws = o.lossyScale();
            // Divides per axis: a world scale of 3 under a parent scale of 2 gives a local 1.5.
            // Where the parent's scale is 0 there is nothing to divide by, and the world value is
            // used as it is.
            t.SetLocalScale({ps.x != 0.0f ? ws.x / ps.x : ws.x, ps.y != 0.0f ? ws.y / ps.y : ws.y,
                             ps.z != 0.0f ? ws.z / ps.z : ws.z});
        }
        // With neither branch taken, the copy still has the original's local values from
        // CopyStructure, now relative to the new parent.
        return parent.gameObject().AddChild(std::move(copy));
    }
    if (where.position) {
        t.SetLocalPosition(*where.position);
        t.SetLocalRotation(*where.rotation);
    } else if (original.Parent()) {
        // A root's local values are already its world values, and the copy has them. An original
        // with a parent needs its world values written, because the copy will have no parent to
        // supply the rest.
        const Transform& o = original.transform();
        t.SetLocalPosition(o.position());
        t.SetLocalRotation(o.rotation());
        t.SetLocalScale(o.lossyScale());
    }
    return SceneManager::GetActiveScene().AddRoot(std::move(copy));
}

} // namespace detail

GameObject& Instantiate(const GameObject& original) {
    return detail::PlaceCopy(detail::CopyForInstantiate(original), original, {});
}

GameObject& Instantiate(const GameObject& original, Transform& parent, bool worldPositionStays) {
    return detail::PlaceCopy(detail::CopyForInstantiate(original), original,
                             {&parent, worldPositionStays, nullptr, nullptr});
}

GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation) {
    return detail::PlaceCopy(detail::CopyForInstantiate(original), original, {nullptr, false, &position, &rotation});
}

GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform& parent) {
    return detail::PlaceCopy(detail::CopyForInstantiate(original), original, {&parent, false, &position, &rotation});
}

} // namespace engine
