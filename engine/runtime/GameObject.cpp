#include "engine/runtime/GameObject.h"

#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"

#include <stdexcept>

namespace engine {

ENGINE_REGISTER(GameObject) {}

namespace {
// The newest tree version handed out. Every tree change and every move of an object to another
// parent takes a new one.
std::uint64_t& LastTreeVersion() {
    static std::uint64_t last = 0;
    return last;
}
std::uint64_t NextTreeVersion() { return ++LastTreeVersion(); }
} // namespace

GameObject::GameObject(std::string objectName) : Object(std::move(objectName)), treeVersion(NextTreeVersion()) {
    auto t = std::make_unique<Transform>();
    transformComponent = t.get();
    t->owner = this;
    components.push_back(std::move(t));
    transformComponent->Object::SetName(GetName());
}

GameObject::~GameObject() {
    // Children and components go with their object, last to first.
    while (!children.empty())
        children.pop_back();
    while (!components.empty())
        components.pop_back();
}

void GameObject::SetName(std::string value) {
    // The components carry the object's name and change only with it: the same name again
    // (a list refreshed every frame) changes nothing.
    if (value == GetName())
        return;
    for (auto& c : components)
        c->Object::SetName(value);
    Object::SetName(std::move(value));
}

GameObject& GameObject::Create(std::string name) {
    return SceneManager::GetActiveScene().AddRoot(std::make_unique<GameObject>(std::move(name)));
}

GameObject& GameObject::Create(std::string name, Transform& parent) {
    return parent.gameObject().AddChild(std::make_unique<GameObject>(std::move(name)));
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    return std::make_unique<GameObject>(std::move(name));
}

void GameObject::ReadChain() const {
    const std::uint64_t last = LastTreeVersion();
    if (chainSeen == last)
        return;
    const GameObject* root = this;
    bool active = true;
    for (const GameObject* go = this; go; go = go->parent) {
        active = active && go->isActiveSelf;
        root = go;
    }
    chainRoot = root;
    chainActive = active;
    chainSeen = last;
}

bool GameObject::activeInHierarchy() const {
    ReadChain();
    return chainActive;
}

bool GameObject::IsLive() const {
    // Every object up to the root active, then the root's scene loaded (read now: a scene
    // loads and unloads without a tree change).
    ReadChain();
    if (!chainActive)
        return false;
    const Scene* s = chainRoot->owningScene;
    return s && s->isLoaded();
}

bool GameObject::IsDestroying() const {
    for (const GameObject* go = this; go; go = go->parent)
        if (go->destroyPending)
            return true;
    return false;
}

Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->parent)
        root = root->parent;
    return root->owningScene;
}

std::uint64_t GameObject::TreeVersion() const {
    // Asked many times per object and frame: the walk to the root is made again only after
    // some tree changed.
    const std::uint64_t last = LastTreeVersion();
    if (treeVersionSeen == last)
        return treeVersionRead;
    const GameObject* root = this;
    while (root->parent)
        root = root->parent;
    treeVersionRead = root->treeVersion;
    treeVersionSeen = last;
    return treeVersionRead;
}

void GameObject::MarkTreeChanged() {
    GameObject* root = this;
    while (root->parent)
        root = root->parent;
    root->treeVersion = NextTreeVersion();
}

void GameObject::SetActive(bool value) {
    if (isActiveSelf == value)
        return;
    const bool wasLive = IsLive();
    isActiveSelf = value;
    MarkTreeChanged(); // after the change: what was read up the tree before is out of date
    const bool nowLive = IsLive();
    if (wasLive && !nowLive)
        Lifecycle::Deactivate(*this);
    else if (!wasLive && nowLive)
        Lifecycle::Activate(*this);
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    if (!type.factory)
        throw std::invalid_argument("Can't add component '" + type.GetName() +
                                    "' because it is abstract or not a component.");
    return AttachComponent(type.factory());
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner = this;
    c.Object::SetName(GetName());
    components.push_back(std::move(component));
    MarkTreeChanged();
    c.OnAttached();
    Lifecycle::OnComponentAttached(c);
    return c;
}

GameObject& GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject& c = *child;
    c.parent = this;
    c.owningScene = nullptr;
    children.push_back(std::move(child));
    MarkTreeChanged();
    c.transformComponent->hasChanged = true;
    if (c.IsLive())
        Lifecycle::Activate(c);
    return c;
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (auto& child : children)
        child->CollectSubtree(out);
}

namespace {

GameObject* FindIn(GameObject& go, std::string_view name, bool includeInactive) {
    if (!includeInactive && !go.activeSelf())
        return nullptr;
    if (go.GetName() == name && !go.IsDestroyed())
        return &go;
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        if (GameObject* found = FindIn(go.GetChild(i), name, includeInactive))
            return found;
    return nullptr;
}

GameObject* FindAnywhere(std::string_view name, bool includeInactive) {
    for (Scene* s : SceneManager::LoadedScenes())
        for (std::size_t i = 0; i < s->RootCount(); ++i)
            if (GameObject* found = FindIn(s->GetRoot(i), name, includeInactive))
                return found;
    return nullptr;
}

} // namespace

GameObject* GameObject::Find(std::string_view name) { return FindAnywhere(name, false); }

GameObject* GameObject::FindIncludingInactive(std::string_view name) { return FindAnywhere(name, true); }

} // namespace engine
