#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class GameObject;

enum class LoadSceneMode { Single, Additive };

/// The progress of a background scene load. `progress` stops at 0.9 and `isDone` stays
/// false while `allowSceneActivation` is held.
class SceneLoadOperation : public AsyncOperation {
public:
    bool IsDone() const override { return done; }
    float Progress() const override { return progress; }
    bool isDone() const { return done; }
    float progress = 0.0f;
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    bool done = false;
    int framesLeft = 1;
    std::string sceneName;
};

/// Scenes by name or build index. A load only records the request; it takes effect at the
/// next frame's scene point: the outgoing scene's objects all get OnDisable, then all get
/// OnDestroy, and only then is memory freed; then the new scene is built (Awake+OnEnable per
/// component in hierarchy order), `sceneLoaded` is raised, and its Starts run in that frame.
class SceneManager {
public:
    /// Builds a scene's objects into the (empty, active) scene.
    using Builder = std::function<void(Scene&)>;

    /// Registers the way to build a scene. Later loaders (data files) add theirs.
    static void RegisterBuilder(const std::string& name, Builder builder);
    /// A fallback that builds scenes that have no registered builder (scene files); it
    /// returns false when it does not know the scene.
    static void SetFallbackBuilder(std::function<bool(const std::string&, Scene&)> builder);
    /// The build list: scene names, the launch scene first.
    static void SetBuildList(std::vector<std::string> names);
    static const std::vector<std::string>& BuildList();
    static int BuildIndexOf(const std::string& name); // -1 when not in the build list

    /// Requests a load; a scene that is not in the build list is refused with an error.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);

    /// The active scene; an empty scene named "" before the first load.
    static Scene& GetActiveScene();
    /// The scene of DontDestroyOnLoad roots.
    static Scene& PersistentScene();
    /// Every loaded scene: the active one and the persistent one.
    static std::vector<Scene*> LoadedScenes();

    /// Raised after a scene was built and its objects woke, before their Starts. A listener's
    /// exception ends the raise and is logged; the frame goes on.
    static Event<Scene&, LoadSceneMode>& sceneLoaded();

    /// The frame's scene point: carries out a due request. Called by the runtime.
    static void ProcessSceneLoads();
    /// Destroys every scene (runtime shutdown).
    static void Shutdown();
};

/// Moves a root object and its subtree to the persistent scene.
void DontDestroyOnLoad(GameObject& root);

} // namespace engine
