#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
void DontDestroyOnLoad(GameObject& root);

/// A loaded scene: it owns its root objects. The persistent scene holds the roots moved
/// there by DontDestroyOnLoad.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return sceneName; }
    int buildIndex() const { return index; }
    bool isLoaded() const { return loaded; }

    std::size_t RootCount() const { return roots.size(); }
    GameObject& GetRoot(std::size_t i) const { return *roots[i]; }
    std::vector<GameObject*> GetRootGameObjects() const;

    /// Takes ownership of an object built outside any scene and places it as a root: its
    /// active components get Awake and OnEnable inside the call.
    GameObject& AddRoot(std::unique_ptr<GameObject> object);

    /// Engine-internal: a scene being built is not loaded yet, so its objects stay inert
    /// until the whole scene wakes.
    void SetLoaded(bool value) { loaded = value; }

private:
    friend class GameObject;
    friend void DontDestroyOnLoad(GameObject& root);
    friend class Transform;
    friend class Lifecycle;
    friend class SceneManager;

    std::unique_ptr<GameObject> Detach(GameObject& root);
    void AdoptRoot(std::unique_ptr<GameObject> object); // no callbacks

    std::string sceneName;
    int index;
    bool loaded = true;
    std::vector<std::unique_ptr<GameObject>> roots;
};

} // namespace engine
