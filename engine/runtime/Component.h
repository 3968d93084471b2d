#pragma once

#include "engine/runtime/Object.h"
#include "engine/runtime/TypeInfo.h"

#include <string_view>

namespace engine {

class GameObject;
class Transform;

/// Base of everything attached to a `GameObject`. The object owns its components.
class Component : public Object {
    ENGINE_OBJECT(Component, Object)

public:
    Component();
    ~Component() override;

    /// The owning object. Valid while the component is attached (always, after AddComponent).
    GameObject& gameObject() const;
    Transform& transform() const;

    /// Shorthands for the owner's lookups.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    bool CompareTag(std::string_view tag) const;

    /// The component's name is its object's name, as in the original engine.
    void SetName(std::string value) override;

protected:
    /// Called by the engine when the component is attached to its object, before Awake.
    virtual void OnAttached() {}

private:
    friend class GameObject;
    friend class Lifecycle;

    GameObject* owner = nullptr; // set by AddComponent; the object outlives its components
    bool awoken = false;
    bool destroying = false;
};

} // namespace engine

// GameObject defines the lookup shorthands above once it is complete.
#include "engine/runtime/GameObject.h"
