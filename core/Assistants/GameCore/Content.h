#pragma once

#include "engine/base/Math.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"
#include "engine/runtime/TypeInfo.h"

#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/GameCore/SingletonAssistant.h"

#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

/// The scene's registry of object templates (prototypes of the prefab library, listed in the
/// scene data), found by name or by component type and copied into the scene. `Emit` makes a
/// live copy and registers it with `ILiveContent`; `GetItem` makes a plain copy.
///
/// Every static operation gives its empty result when there is no `Content` (`main` is null),
/// and builds the name map first when it was not built yet, except `GetItem(key)` and the
/// `GetItem` forms with a key, which find nothing before the map is built. Returned pointers
/// are valid for the current call; keep a `Ref` beyond it.
class Content : public SingletonAssistant<Content> {
    ENGINE_OBJECT(Content, engine::Behaviour)

public:
    /// One template of the list. `path` is an authoring folder with no effect at run time.
    struct Item {
        ENGINE_STRUCT(Item)
        engine::Ref<engine::GameObject> item; // null when its prefab is missing: dropped by Initialize
        std::string path;
    };
    /// An authoring folder of the list; nothing at run time depends on it.
    struct TreeFolder {
        ENGINE_STRUCT(TreeFolder)
        std::string path;
        std::string name;
        /// path + "/" + name, or name alone when path is empty.
        std::string fullPath() const { return path.empty() ? name : path + "/" + name; }
    };

    static constexpr const char* kWrongName =
        "This is a wrong name. Content manager dosn't contain anything like this.";
    static constexpr const char* kWrongReference =
        " This is a wrong reference. Use only original references from Content manager or instances which was created "
        "by original reference.";
    static constexpr const char* kWrongRefType = "The ref type must be assignable from ILiveContent";

    Content() = default;

    std::vector<Item> cItems;           // the templates, in authoring order
    std::vector<TreeFolder> categories; // authoring folders
    std::vector<std::string> SDSymbols; // names of the switched-on optional features

    /// Builds the name map.
    void Awake() override;
    /// Drops every item whose template is missing, then maps each template's name to it, in
    /// list order. A second template with a name already mapped is logged as an error and
    /// left out, so the first of that name is the one found.
    void Initialize();
    bool initialized() const { return isInitialized; }

    // --- Templates ---

    /// The template named `key`; null when none.
    static engine::GameObject* GetTemplate(std::string_view key);
    /// The `T` component of the template named `key`; null when none or it has no `T`.
    template <class T>
    static T* GetTemplate(std::string_view key);
    /// The `T` components of every template that has one, in list order, without those for
    /// which `condition` (when given) fails.
    template <class T>
    static std::vector<T*> GetTemplateList(const std::function<bool(T&)>& condition = {});
    /// The first entry of `GetTemplateList<T>(condition)`; null when none.
    template <class T>
    static T* GetTemplate(const std::function<bool(T&)>& condition);
    /// The first template, in list order, that has a `T`; null when none.
    template <class T>
    static T* GetTemplate();
    /// Whether `object` is one of the templates of the list.
    static bool IsTemplate(const engine::GameObject& object);

    // --- Plain copies (not registered as live objects) ---

    /// A new copy of the template named `key`, named "<key>(Clone)"; null when the name is unknown.
    static engine::GameObject* GetItem(std::string_view key);
    /// The same copy, moved to a world position (and turned to a rotation) once it is made.
    static engine::GameObject* GetItem(std::string_view key, const engine::Vector3& position);
    static engine::GameObject* GetItem(std::string_view key, const engine::Vector3& position,
                                       const engine::Quaternion& rotation);
    /// The copy's `T`; null, and no copy made, when the template is unknown or has no `T`.
    template <class T>
    static T* GetItem(std::string_view key);
    template <class T>
    static T* GetItem(std::string_view key, const engine::Vector3& position);
    /// A copy of the first template that has a `T`, as that component; null when none has.
    template <class T>
    static T* GetItem();

    // --- Live copies (registered with ILiveContent) ---

    /// A registered copy of the template named `name`, itself named `name`, as its `T`.
    /// Throws std::invalid_argument with `kWrongName` when no template has that name; gives
    /// null, copying and registering nothing, when that template has no `T`.
    template <class T>
    static T* Emit(std::string_view name);
    /// A registered copy of the same kind as `reference`: with no reference, the first template
    /// that has a `T`; for a copy, its template; for a template, itself. Any other object
    /// throws std::invalid_argument with its name followed by `kWrongReference`. The copy is
    /// named after its template.
    template <class T>
    requires std::is_base_of_v<ILiveContent, T>
    static T* Emit(const T* reference);
    /// A registered copy of the first template named `name` (any template when `name` is
    /// empty) that has a component of `refType`, as that component; named `name` (the
    /// template's name when empty). Throws std::invalid_argument with `kWrongName` for an
    /// unknown name, and with `kWrongRefType` when refType is not ILiveContent or a subclass.
    static ILiveContent* Emit(const engine::TypeInfo& refType, std::string_view name);
    static ILiveContent* Emit(std::string_view name);

private:
    struct Entry {
        std::string name;
        engine::Ref<engine::GameObject> object;
    };

    /// main with its map built; null without Content.
    static Content* Ready();
    /// main only when its map is already built.
    static Content* Built();
    engine::GameObject* Find(std::string_view key) const;
    /// Registers `copy` (the copy of `source`): its original, its name, then `ILiveContent::Add`.
    static void Register(ILiveContent& copy, const engine::GameObject& source, std::string_view name);

    std::vector<Entry> content;                             // the name map, in list order
    std::map<std::string, std::size_t, std::less<>> byName; // name -> index in `content`
    bool isInitialized = false;
};

template <class T>
T* Content::GetTemplate(std::string_view key) {
    engine::GameObject* found = GetTemplate(key);
    return found ? found->GetComponent<T>() : nullptr;
}

template <class T>
std::vector<T*> Content::GetTemplateList(const std::function<bool(T&)>& condition) {
    std::vector<T*> result;
    const Content* registry = Ready();
    if (!registry)
        return result;
    for (const Entry& entry : registry->content) {
        const engine::GameObject* object = entry.object.Get();
        if (!object)
            continue;
        if (T* component = object->GetComponent<T>())
            if (!condition || condition(*component))
                result.push_back(component);
    }
    return result;
}

template <class T>
T* Content::GetTemplate(const std::function<bool(T&)>& condition) {
    const std::vector<T*> list = GetTemplateList<T>(condition);
    return list.empty() ? nullptr : list.front();
}

template <class T>
T* Content::GetTemplate() {
    return GetTemplate<T>(std::function<bool(T&)>{});
}

template <class T>
T* Content::GetItem(std::string_view key) {
    const Content* registry = Built();
    const engine::GameObject* source = registry ? registry->Find(key) : nullptr;
    const T* component = source ? source->GetComponent<T>() : nullptr;
    return component ? &engine::Instantiate(*component) : nullptr;
}

template <class T>
T* Content::GetItem(std::string_view key, const engine::Vector3& position) {
    T* copy = GetItem<T>(key);
    if (copy)
        copy->transform().SetPosition(position);
    return copy;
}

template <class T>
T* Content::GetItem() {
    const T* component = GetTemplate<T>();
    return component ? &engine::Instantiate(*component) : nullptr;
}

template <class T>
T* Content::Emit(std::string_view name) {
    static_assert(std::is_base_of_v<ILiveContent, T>, "Emit makes live objects: T must derive from ILiveContent");
    const Content* registry = Ready();
    if (!registry)
        return nullptr;
    const engine::GameObject* source = registry->Find(name);
    if (!source)
        throw std::invalid_argument(kWrongName);
    const T* component = source->GetComponent<T>();
    if (!component)
        return nullptr;
    T& copy = engine::Instantiate(*component);
    if (copy.IsDestroyed())
        return nullptr;
    Register(copy, *source, name);
    return &copy;
}

template <class T>
requires std::is_base_of_v<ILiveContent, T> T* Content::Emit(const T* reference) {
    if (!Ready())
        return nullptr;
    const engine::GameObject* source = nullptr;
    if (!reference) {
        const T* first = GetTemplate<T>();
        if (!first)
            return nullptr;
        source = &first->gameObject();
    } else if (const engine::GameObject* original = reference->original()) {
        source = original;
    } else if (IsTemplate(reference->gameObject())) {
        source = &reference->gameObject();
    } else {
        throw std::invalid_argument(reference->gameObject().GetName() + kWrongReference);
    }
    const T* component = source->GetComponent<T>();
    if (!component)
        return nullptr;
    T& copy = engine::Instantiate(*component);
    if (copy.IsDestroyed())
        return nullptr;
    Register(copy, *source, source->GetName());
    return &copy;
}
