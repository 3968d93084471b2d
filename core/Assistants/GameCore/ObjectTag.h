#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// A tag word on a scene object, and the static registry of tagged objects by word (boosters
/// find their scene anchors this way). The registry holds weak handles and outlives scenes;
/// lookups skip objects that are gone. Returned pointers are valid for the current call.
class ObjectTag : public engine::Behaviour {
    ENGINE_OBJECT(ObjectTag, engine::Behaviour)

public:
    ObjectTag() = default;

    std::string tag; // the word, set in the scene data

    /// Word -> the tagged objects, in registration order.
    static std::map<std::string, std::vector<engine::Ref<engine::GameObject>>, std::less<>> objects;

    /// Registers every ObjectTag of the active scene (inactive objects included) that is not
    /// registered yet, under its current word.
    void Awake() override;
    /// Leaves the list of the word it was registered under.
    void OnDestroy() override;

    /// A new list of the objects tagged `word`; empty when none.
    static std::vector<engine::GameObject*> Get(std::string_view word);
    /// Their `T` components (objects without one are left out).
    template <class T>
    static std::vector<T*> Get(std::string_view word);
    /// The first object registered under `word`; null when none.
    static engine::GameObject* GetFirst(std::string_view word);
    template <class T>
    static T* GetFirst(std::string_view word);
    /// One object tagged `word`, drawn uniformly from the engine's generator; null when none.
    static engine::GameObject* GetRandom(std::string_view word);
    template <class T>
    static T* GetRandom(std::string_view word);

    /// The word this object was registered under; empty when it is not registered.
    const std::string& registeredTag() const { return _tag; }

private:
    void Register();

    std::string _tag;
    bool registered = false;
};

template <class T>
std::vector<T*> ObjectTag::Get(std::string_view word) {
    std::vector<T*> result;
    for (engine::GameObject* object : Get(word))
        if (T* component = object->GetComponent<T>())
            result.push_back(component);
    return result;
}

template <class T>
T* ObjectTag::GetFirst(std::string_view word) {
    engine::GameObject* object = GetFirst(word);
    return object ? object->GetComponent<T>() : nullptr;
}

template <class T>
T* ObjectTag::GetRandom(std::string_view word) {
    engine::GameObject* object = GetRandom(word);
    return object ? object->GetComponent<T>() : nullptr;
}
