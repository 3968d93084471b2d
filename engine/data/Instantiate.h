#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

class Transform;

/// A copy of `original` and its subtree, detached and inert, with the same names: each
/// component is made fresh by its type's factory and gets only its serialized fields (and a
/// Behaviour's enabled flag); references into the copied tree point at the copy, others stay.
/// Throws std::logic_error for a component whose class lacks its own ENGINE_OBJECT.
std::unique_ptr<GameObject> CopyTree(const GameObject& original);

/// Copies `original` (as CopyTree), names the copy "<name>(Clone)" and places it at the root of
/// the active scene at the original's world position, rotation and scale; Awake and OnEnable
/// run inside the call when the copy is active. Valid for the current call; keep a `Ref`.
/// Throws MissingReference when `original` is destroyed.
GameObject& Instantiate(const GameObject& original);
/// The same, as the last child of `parent`: with the original's local position, rotation and
/// scale, or, with `worldPositionStays`, with its world ones.
GameObject& Instantiate(const GameObject& original, Transform& parent, bool worldPositionStays = false);
/// The same, at a world position and rotation.
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation);
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform& parent);

namespace detail {

struct Placement {
    Transform* parent = nullptr;
    bool worldPositionStays = false;
    const Vector3* position = nullptr; // with rotation: explicit world placement
    const Quaternion* rotation = nullptr;
};

/// The copy Instantiate places, named "<name>(Clone)".
std::unique_ptr<GameObject> CopyForInstantiate(const GameObject& original);
GameObject& PlaceCopy(std::unique_ptr<GameObject> copy, const GameObject& original, const Placement& where);
std::size_t ComponentIndex(const Component& component);

template <class T>
T& InstantiateComponent(const T& original, const Placement& where) {
    const GameObject& source = original.gameObject();
    std::unique_ptr<GameObject> copy = CopyForInstantiate(source);
    // Taken before placing: Awake may add or destroy components.
    T& result = static_cast<T&>(copy->GetComponentAt(ComponentIndex(original)));
    PlaceCopy(std::move(copy), source, where);
    return result;
}

} // namespace detail

/// Instantiate for a component: copies its whole object and returns the copy's matching component.
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original) {
    return detail::InstantiateComponent(original, {});
}

template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Transform& parent,
                                                        bool worldPositionStays = false) {
    return detail::InstantiateComponent(original, {&parent, worldPositionStays, nullptr, nullptr});
}

template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, const Vector3& position,
                                                        const Quaternion& rotation) {
    return detail::InstantiateComponent(original, {nullptr, false, &position, &rotation});
}

template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, const Vector3& position,
                                                        const Quaternion& rotation, Transform& parent) {
    return detail::InstantiateComponent(original, {&parent, false, &position, &rotation});
}

} // namespace engine
