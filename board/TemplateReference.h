#pragma once

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

#include <string>
#include <string_view>

/// A level's reference to an object template of the scene's `Content` registry, by name. The
/// name is kept as the level file wrote it, also when the registry holds no such template, so
/// that writing the level back loses nothing.
struct TemplateReference {
    std::string name;                     // "" for no template
    engine::Ref<engine::GameObject> item; // null when the registry had no template of that name

    TemplateReference() = default;
    /// The reference to a template of the registry, under its own name.
    explicit TemplateReference(engine::GameObject& prototype);

    /// The template named `name` in the current `Content`; the reference is null (the name
    /// kept) when there is no `Content` or no template of that name.
    static TemplateReference Find(std::string_view name);

    /// The template; null when it is unknown or gone. Valid for the current call.
    engine::GameObject* Get() const { return item.Get(); }
    /// The template's `T` component; null when there is no template or it has no `T`.
    template <class T>
    T* Get() const {
        engine::GameObject* prototype = item.Get();
        return prototype ? prototype->GetComponent<T>() : nullptr;
    }
    bool IsValid() const { return item.IsValid(); }
};
