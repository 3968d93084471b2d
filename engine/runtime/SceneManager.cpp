/*
 * Turns scene load calls into queued requests and carries them out at one point of the frame, so
 * the scene is not swapped under the script that asked for it. A load call checks the name against
 * the build list and appends a request; ProcessSceneLoads then takes the queue and, for each
 * request it carries out, tears down the active scene, builds the next and raises sceneLoaded. The
 * persistent scene is left out of that swap, which is how roots moved by DontDestroyOnLoad outlive
 * a load; Shutdown empties both.
 */
#include "engine/runtime/SceneManager.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Scene.h"

#include <map>

namespace engine {
namespace {

struct Request {
    std::string name;
    std::shared_ptr<SceneLoadOperation> op; // null for a plain LoadScene
};

struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    std::function<bool(const std::string&, Scene&)> fallback;
    std::vector<std::string> buildList;
    // Both scenes exist from the start, so the accessors can dereference them without a check.
    // Index -1 marks a scene that has no place in the build list.
    std::unique_ptr<Scene> active = std::make_unique<Scene>("", -1);
    std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    std::vector<Request> requests;
    Event<Scene&, LoadSceneMode> sceneLoaded;
};

SceneState& S() {
    static SceneState state;
    return state;
}

bool Known(const std::string& name) { return SceneManager::BuildIndexOf(name) >= 0; }

// An index out of range gives an empty name, which the callers report as an invalid index. With
// two scenes listed, 0 and 1 are valid, while 2 and -1 are not.
std::string NameOf(int buildIndex) {
    const auto& list = S().buildList;
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= list.size())
        return {};
    return list[static_cast<std::size_t>(buildIndex)];
}

// Replaces the active scene. When a builder throws, the error is logged and whatever it had
// already built still wakes, so the game goes on with a partial scene and sceneLoaded is raised in
// that case too.
void Activate(const std::string& name) {
    SceneState& s = S();
    // The outgoing scene: all OnDisable, then all OnDestroy, then the memory.
    Lifecycle::DestroyObjects(s.active->GetRootGameObjects());
    Lifecycle::FreeGraveyard();
    s.active = std::make_unique<Scene>(name, SceneManager::BuildIndexOf(name));
    Scene& scene = *s.active;
    // Build inert, then wake every root in hierarchy order.
    scene.SetLoaded(false);
    bool built = false;
    bool failed = false;
    auto it = s.builders.find(name);
    try {
        // A registered builder wins over the fallback, which is asked only for names without one
        // and returns false when it cannot supply the scene.
        if (it != s.builders.end()) {
            it->second(scene);
            built = true;
        } else if (s.fallback) {
            built = s.fallback(name, scene);
        }
    } catch (const std::exception& e) {
        failed = true;
        Log::Error("Scene '" + name + "' failed to load: " + e.what());
    } catch (...) {
        failed = true;
        Log::Error("Scene '" + name + "' failed to load: unknown exception");
    }
    if (!built && !failed && it == s.builders.end())
        Log::Error("Scene '" + name + "' has no builder and no scene file.");
    scene.SetLoaded(true);
    // The list is a copy, so callbacks may add roots during the loop. Each root is checked just
    // before its turn, since waking an earlier one can destroy or deactivate it.
    for (GameObject* root : scene.GetRootGameObjects())
        if (!root->IsDestroyed() && root->IsLive())
            Lifecycle::Activate(*root);
    Lifecycle::GuardRaise("SceneManager.sceneLoaded",
                          [&s, &scene] { s.sceneLoaded.Raise(scene, LoadSceneMode::Single); });
}

} // namespace

void SceneManager::RegisterBuilder(const std::string& name, Builder builder) {
    S().builders[name] = std::move(builder);
}

void SceneManager::SetFallbackBuilder(std::function<bool(const std::string&, Scene&)> builder) {
    S().fallback = std::move(builder);
}

void SceneManager::SetBuildList(std::vector<std::string> names) { S().buildList = std::move(names); }

const std::vector<std::string>& SceneManager::BuildList() { return S().buildList; }

// The first match wins, so a name listed twice reports its lower index.
int SceneManager::BuildIndexOf(const std::string& name) {
    const auto& list = S().buildList;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name)
            return static_cast<int>(i);
    return -1;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!Known(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings or the AssetBundle has "
                   "not been loaded.");
        return;
    }
    S().requests.push_back({name, nullptr});
}

void SceneManager::LoadScene(int buildIndex) {
    const std::string name = NameOf(buildIndex);
    if (name.empty()) {
        Log::Error("Cannot load scene: Invalid scene index (" + std::to_string(buildIndex) + ").");
        return;
    }
    LoadScene(name);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Known(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings or the AssetBundle has "
                   "not been loaded.");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = name;
    // The queue and the caller share the operation, so a change to allowSceneActivation is seen
    // when the queue is next processed.
    S().requests.push_back({name, op});
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    const std::string name = NameOf(buildIndex);
    if (name.empty()) {
        Log::Error("Cannot load scene: Invalid scene index (" + std::to_string(buildIndex) + ").");
        return nullptr;
    }
    return LoadSceneAsync(name);
}

Scene& SceneManager::GetActiveScene() { return *S().active; }

Scene& SceneManager::PersistentScene() { return *S().persistent; }

std::vector<Scene*> SceneManager::LoadedScenes() { return {S().active.get(), S().persistent.get()}; }

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return S().sceneLoaded; }

void SceneManager::ProcessSceneLoads() {
    SceneState& s = S();
    if (s.requests.empty())
        return;
    // Requests are carried out in order; one that is held keeps the later ones waiting,
    // as a background load holds the loading queue.
    std::vector<Request> requests = std::move(s.requests);
    // A moved-from vector has unspecified content. Clearing it gives callbacks an empty queue to
    // add to while the local list is walked.
    s.requests.clear();
    std::size_t i = 0;
    for (; i < requests.size(); ++i) {
        Request& r = requests[i];
        if (r.op) {
            if (r.op->framesLeft > 0) {
                --r.op->framesLeft;
                r.op->progress = 0.9f;
                if (!r.op->allowSceneActivation)
                    break;
            }
            // Leaves i on the held request so that it stays queued. With A, B and C queued and B
            // held, A activates, i stops at 1, and B and C go back ahead of any new requests.
            if (!r.op->allowSceneActivation)
                break;
        }
        Activate(r.name);
        if (r.op) {
            // Set once Activate returns, so done also becomes true for a load whose builder
            // failed.
            r.op->progress = 1.0f;
            r.op->done = true;
        }
    }
    // Held or later requests, then those made while loading.
    std::vector<Request> rest(std::make_move_iterator(requests.begin() + static_cast<std::ptrdiff_t>(i)),
                              std::make_move_iterator(requests.end()));
    rest.insert(rest.end(), std::make_move_iterator(s.requests.begin()), std::make_move_iterator(s.requests.end()));
    s.requests = std::move(rest);
}

// Fresh scenes replace the emptied ones so the accessors keep returning valid references.
// Builders, the build list and sceneLoaded handlers are kept.
void SceneManager::Shutdown() {
    SceneState& s = S();
    s.requests.clear();
    Lifecycle::DestroyObjects(s.active->GetRootGameObjects());
    Lifecycle::DestroyObjects(s.persistent->GetRootGameObjects());
    Lifecycle::FreeGraveyard();
    s.active = std::make_unique<Scene>("", -1);
    s.persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

void DontDestroyOnLoad(GameObject& root) {
    if (root.Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    Scene* from = root.scene();
    Scene& to = SceneManager::PersistentScene();
    if (!from || from == &to)
        return;
    // Ownership passes straight from one scene to the other; the root is neither disabled nor
    // woken again.
    to.AdoptRoot(from->Detach(root));
}

} // namespace engine
