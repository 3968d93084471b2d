/*
 * Keeps a scene's root objects and moves their ownership in and out. Adding a root adopts it and
 * then wakes it if it is live, while adopting alone runs no callbacks, which lets a root change
 * scenes without being woken again.
 */
#include "engine/runtime/Scene.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Transform.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : sceneName(std::move(name)), index(buildIndex) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (const auto& r : roots)
        out.push_back(r.get());
    return out;
}

GameObject& Scene::AddRoot(std::unique_ptr<GameObject> object) {
    // Taken before the move: the object stays at the same address, but the pointer is empty
    // afterwards.
    GameObject& go = *object;
    AdoptRoot(std::move(object));
    if (go.IsLive())
        Lifecycle::Activate(go);
    return go;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> object) {
    if (object->parent) {
        // Cut from its parent here: its tree changes (and the versions read below it with it).
        object->parent = nullptr;
        object->MarkTreeChanged();
    }
    object->owningScene = this;
    object->transform().hasChanged = true;
    roots.push_back(std::move(object));
}

// Gives null when the object is not a root of this scene. AdoptRoot dereferences its argument, so
// that null must not reach it.
std::unique_ptr<GameObject> Scene::Detach(GameObject& root) {
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == &root) {
            std::unique_ptr<GameObject> out = std::move(*it);
            roots.erase(it);
            out->owningScene = nullptr;
            return out;
        }
    return nullptr;
}

} // namespace engine
