/*
 * Keeps a static map from a word to weak handles of the objects tagged with it. The first
 * component to wake registers the whole active scene, so lookups from a later Awake already find
 * objects that have not woken yet. Destruction takes an object off its list, and lookups pass over
 * handles that no longer resolve.
 */
#include "core/Assistants/GameCore/ObjectTag.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include <algorithm>

ENGINE_REGISTER(ObjectTag) { type.Field("tag", &ObjectTag::tag); }

std::map<std::string, std::vector<engine::Ref<engine::GameObject>>, std::less<>> ObjectTag::objects;

void ObjectTag::Register() {
    registered = true;
    // Keeps the word the entry is filed under, since the public tag may change afterwards and
    // OnDestroy must still find the right list.
    _tag = tag;
    objects[_tag].emplace_back(gameObject());
}

void ObjectTag::Awake() {
    const engine::Scene& scene = engine::SceneManager::GetActiveScene();
    for (engine::GameObject* root : scene.GetRootGameObjects()) {
        root->ForEachInTree(
            [](engine::GameObject& object) {
                // The flag keeps a component that an earlier Awake registered from being listed
                // again.
                for (ObjectTag* found : object.GetComponents<ObjectTag>())
                    if (!found->registered)
                        found->Register();
            },
            true);
    }
    // An object outside the active scene (made in the persistent one) still registers itself.
    if (!registered)
        Register();
}

void ObjectTag::OnDestroy() {
    if (!registered || _tag.empty())
        return;
    const auto it = objects.find(_tag);
    if (it == objects.end())
        return;
    const engine::ObjectHandle self = gameObject().GetHandle();
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [self](const engine::Ref<engine::GameObject>& entry) {
                                  // Handles of other objects that are already gone are swept out
                                  // in the same pass.
                                  return !entry.IsValid() || entry.GetHandle() == self;
                              }),
               list.end());
}

std::vector<engine::GameObject*> ObjectTag::Get(std::string_view word) {
    std::vector<engine::GameObject*> result;
    const auto it = objects.find(word);
    if (it == objects.end())
        return result;
    for (const engine::Ref<engine::GameObject>& entry : it->second)
        if (engine::GameObject* object = entry.Get())
            result.push_back(object);
    return result;
}

engine::GameObject* ObjectTag::GetFirst(std::string_view word) {
    const auto it = objects.find(word);
    if (it == objects.end())
        return nullptr;
    // Registration order decides, and dead entries in front are passed over.
    for (const engine::Ref<engine::GameObject>& entry : it->second)
        if (engine::GameObject* object = entry.Get())
            return object;
    return nullptr;
}

engine::GameObject* ObjectTag::GetRandom(std::string_view word) {
    // Get has already dropped dead handles, so the draw is among live objects only.
    const std::vector<engine::GameObject*> list = Get(word);
    if (list.empty())
        return nullptr;
    const int index = engine::Random::Range(0, static_cast<int>(list.size()));
    return list[static_cast<std::size_t>(index)];
}
