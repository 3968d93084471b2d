#pragma once

#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class Transform;

/// An object in a scene: active flag, layer, tag, a Transform and other components, and
/// ordered children. A scene owns its root objects; an object owns its components and its
/// children. An object that belongs to no scene (a template, or a copy being built) is
/// inert: it gets no callbacks and is in no active list.
class GameObject final : public Object {
    ENGINE_OBJECT(GameObject, Object)

public:
    /// Made at the root of the active scene, active, with a Transform. Valid for the current
    /// call; keep a `Ref` beyond it.
    static GameObject& Create(std::string name = "New Game Object");
    /// Made as the last child of `parent` (in the parent's scene).
    static GameObject& Create(std::string name, Transform& parent);
    /// Made outside every scene: inert until it is placed with `Scene::AddRoot` or `Place`.
    static std::unique_ptr<GameObject> CreateDetached(std::string name);

    explicit GameObject(std::string name);
    ~GameObject() override;

    /// Renames the object and its components (a component's name is its object's).
    void SetName(std::string value) override;

    Transform& transform() const { return *transformComponent; }

    bool activeSelf() const { return isActiveSelf; }
    /// Active itself and all parents active (templates answer from their authored flags).
    bool activeInHierarchy() const;
    /// Active in the hierarchy and placed in a scene: receives callbacks.
    bool IsLive() const;
    /// OnEnable/OnDisable run on effective changes only; deactivation stops the routines
    /// of every Behaviour in the subtree.
    void SetActive(bool value);

    int layer = 0;
    std::string tag = "Untagged";
    bool CompareTag(std::string_view value) const { return tag == value; }

    /// The scene this object belongs to; null for inert objects.
    Scene* scene() const;
    bool IsInert() const { return scene() == nullptr; }
    /// A destroy is pending on this object or on one of its parents: it still exists and is
    /// found until the destruction point.
    bool IsDestroying() const;

    template <class T>
    T& AddComponent();
    /// Adds a component of a registered type; Awake and OnEnable run inside the call when
    /// the object is active. Throws std::invalid_argument for an abstract type.
    Component& AddComponent(const TypeInfo& type);
    /// Attaches a component built elsewhere (instantiation copies).
    Component& AttachComponent(std::unique_ptr<Component> component);

    /// Takes ownership of an object built outside every scene and makes it the last child;
    /// it wakes inside the call when this object is live.
    GameObject& AddChild(std::unique_ptr<GameObject> child);

    /// First component that is a `T` (interfaces by dynamic cast); null when none.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Self first, then children in pre-order; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Self first, then each parent.
    template <class T>
    T* GetComponentInParent() const;

    std::size_t ComponentCount() const { return components.size(); }
    Component& GetComponentAt(std::size_t i) const { return *components[i]; }

    std::size_t ChildCount() const { return children.size(); }
    GameObject& GetChild(std::size_t i) const { return *children[i]; }
    GameObject* Parent() const { return parent; }

    /// The first active object with exactly this name in the loaded scenes; null when none.
    static GameObject* Find(std::string_view name);
    /// The same, inactive objects included.
    static GameObject* FindIncludingInactive(std::string_view name);

    /// Changes whenever the tree this object belongs to changes: an object added, moved,
    /// reordered, activated or deactivated, a component added or destroyed, a Behaviour
    /// enabled or disabled. Every change takes a fresh value, unique across all trees, so a
    /// cache built from a tree is current while this still reads what it read then.
    /// Field values (positions, colours, sorting orders) do not count.
    std::uint64_t TreeVersion() const;
    /// Gives this object's tree a fresh version (the engine calls it on every change above).
    void MarkTreeChanged();

    /// Calls `fn` on this object and every descendant, pre-order.
    template <class Fn>
    void ForEachInTree(Fn&& fn, bool includeInactive = true);

private:
    friend class Transform;
    friend class Scene;
    friend class Lifecycle;

    void CollectSubtree(std::vector<GameObject*>& out);

    bool isActiveSelf = true;
    bool destroyPending = false;
    std::uint64_t treeVersion = 0; // meaningful on the root of a tree
    // The root's version as TreeVersion last read it, and the newest version of any tree then:
    // while no tree has taken a new version since, no parent changed either and it still holds.
    mutable std::uint64_t treeVersionRead = 0;
    mutable std::uint64_t treeVersionSeen = 0;
    // The same for the walk up that activeInHierarchy and IsLive make: the root, and whether
    // every object up to it is active (activation and parents change only with a new version).
    mutable const GameObject* chainRoot = nullptr;
    mutable bool chainActive = false;
    mutable std::uint64_t chainSeen = 0;
    void ReadChain() const;
    Scene* owningScene = nullptr;            // set on roots; children ask their root
    GameObject* parent = nullptr;            // the parent owns this object
    Transform* transformComponent = nullptr; // components[0]
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<GameObject>> children;
};

template <class T>
T& GameObject::AddComponent() {
    static_assert(std::is_same_v<typename T::ThisType, T>, "the component type lacks ENGINE_OBJECT");
    return static_cast<T&>(AttachComponent(std::make_unique<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components) {
        if (c->IsDestroyed())
            continue;
        if (T* t = dynamic_cast<T*>(c.get()))
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components)
        if (!c->IsDestroyed())
            if (T* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
    return out;
}

template <class Fn>
void GameObject::ForEachInTree(Fn&& fn, bool includeInactive) {
    if (!includeInactive && !isActiveSelf)
        return;
    fn(*this);
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->ForEachInTree(fn, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy())
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (const auto& child : children) {
        if (!includeInactive && !child->isActiveSelf)
            continue;
        if (T* t = child->GetComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto* self = const_cast<GameObject*>(this);
    if (!includeInactive && !activeInHierarchy())
        return out;
    self->ForEachInTree(
        [&out](GameObject& go) {
            for (T* t : go.GetComponents<T>())
                out.push_back(t);
        },
        includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent)
        if (T* t = go->GetComponent<T>())
            return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject().GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInParent() const {
    return gameObject().GetComponentInParent<T>();
}

} // namespace engine
