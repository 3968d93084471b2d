/*
 * Turns the authored template list into a name lookup and makes copies from it. Initialize fills
 * two structures that must stay in step: content holds the entries in list order, and byName maps
 * each name to an index in content. Lookups reach them through Ready, which builds them on demand,
 * or through Built, which gives null until they exist. Emit goes one step beyond GetItem: it
 * passes the finished copy to Register.
 */
#include "core/Assistants/GameCore/Content.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"

#include <algorithm>

namespace {

// The registration macros paste the type name into identifiers: nested types need a plain name.
using ContentItem = Content::Item;
using ContentTreeFolder = Content::TreeFolder;

} // namespace

ENGINE_STRUCT_REGISTER(ContentItem) { type.Field("item", &ContentItem::item).Field("path", &ContentItem::path); }

ENGINE_STRUCT_REGISTER(ContentTreeFolder) {
    type.Field("path", &ContentTreeFolder::path).Field("name", &ContentTreeFolder::name);
}

ENGINE_REGISTER(Content) {
    type.Field("cItems", &Content::cItems)
        .Field("categories", &Content::categories)
        .Field("SDSymbols", &Content::SDSymbols);
}

void Content::Awake() { Initialize(); }

// Both structures are cleared first, so a repeated call rebuilds them from cItems and no index of
// an earlier build survives.
void Content::Initialize() {
    content.clear();
    byName.clear();
    // This shrinks cItems itself. The loop below dereferences every item without a check, so it
    // relies on the invalid ones being gone.
    cItems.erase(std::remove_if(cItems.begin(), cItems.end(), [](const Item& entry) { return !entry.item.IsValid(); }),
                 cItems.end());
    for (const Item& entry : cItems) {
        engine::GameObject& object = *entry.item;
        const std::string& templateName = object.GetName();
        if (byName.find(templateName) != byName.end()) {
            engine::Log::Error("Content: two templates are named \"" + templateName +
                               "\"; only the first one is used.");
            continue;
        }
        // The size is read before the push, so it is the index the new entry is about to get. With
        // templates A, A, B the second A is skipped and B maps to 1, not 2.
        byName.emplace(templateName, content.size());
        content.push_back(Entry{templateName, engine::Ref<engine::GameObject>(object)});
    }
    isInitialized = true;
}

Content* Content::Ready() {
    Content* registry = main.Get();
    if (registry && !registry->isInitialized)
        registry->Initialize();
    return registry;
}

Content* Content::Built() {
    Content* registry = main.Get();
    return registry && registry->isInitialized ? registry : nullptr;
}

// Null covers both an unknown name and a known entry whose Ref gives null, so callers need a
// single check.
engine::GameObject* Content::Find(std::string_view key) const {
    const auto it = byName.find(key);
    return it == byName.end() ? nullptr : content[it->second].object.Get();
}

engine::GameObject* Content::GetTemplate(std::string_view key) {
    const Content* registry = Ready();
    return registry ? registry->Find(key) : nullptr;
}

bool Content::IsTemplate(const engine::GameObject& object) {
    const Content* registry = Ready();
    if (!registry)
        return false;
    // Compares addresses, not names: a copy that carries its template's name does not count as a
    // template.
    return std::any_of(registry->content.begin(), registry->content.end(),
                       [&object](const Entry& entry) { return entry.object.Get() == &object; });
}

engine::GameObject* Content::GetItem(std::string_view key) {
    const Content* registry = Built();
    const engine::GameObject* source = registry ? registry->Find(key) : nullptr;
    return source ? &engine::Instantiate(*source) : nullptr;
}

engine::GameObject* Content::GetItem(std::string_view key, const engine::Vector3& position) {
    engine::GameObject* copy = GetItem(key);
    if (copy)
        copy->transform().SetPosition(position);
    return copy;
}

engine::GameObject* Content::GetItem(std::string_view key, const engine::Vector3& position,
                                     const engine::Quaternion& rotation) {
    engine::GameObject* copy = GetItem(key, position);
    if (copy)
        copy->transform().SetRotation(rotation);
    return copy;
}

void Content::Register(ILiveContent& copy, const engine::GameObject& source, std::string_view name) {
    // The original and the name are set before Add, so the copy is already complete when
    // ILiveContent receives it. The const_cast is needed because _original is a Ref to a non-const
    // object.
    copy._original = engine::Ref<engine::GameObject>(const_cast<engine::GameObject&>(source));
    copy.gameObject().SetName(std::string(name));
    ILiveContent::Add(copy);
}

ILiveContent* Content::Emit(const engine::TypeInfo& refType, std::string_view name) {
    const Content* registry = Ready();
    if (!registry)
        return nullptr;
    // The name is checked before the type, so a call with both wrong reports kWrongName.
    if (!name.empty() && !registry->Find(name))
        throw std::invalid_argument(kWrongName);
    if (!refType.IsA(ILiveContent::StaticType()))
        throw std::invalid_argument(kWrongRefType);
    // With a name, at most one entry can match, since duplicates were left out of content. With an
    // empty name the search moves on past templates lacking refType, so if only the third has it,
    // the third is copied.
    for (const Entry& entry : registry->content) {
        const engine::GameObject* source = entry.object.Get();
        if (!source || (!name.empty() && entry.name != name))
            continue;
        for (std::size_t i = 0; i < source->ComponentCount(); ++i) {
            const engine::Component& component = source->GetComponentAt(i);
            if (!component.GetType().IsA(refType))
                continue;
            // Taken before copying: the copy's Awake may change the registry.
            const std::string copyName = name.empty() ? entry.name : std::string(name);
            auto* copy = dynamic_cast<ILiveContent*>(&engine::Instantiate(component));
            // Both outcomes leave the loop, so the registry's entries are not read again after the
            // copy was made. A copy that is already destroyed is never registered.
            if (!copy || copy->IsDestroyed())
                return nullptr;
            Register(*copy, *source, copyName);
            return copy;
        }
    }
    return nullptr;
}

ILiveContent* Content::Emit(std::string_view name) { return Emit(ILiveContent::StaticType(), name); }
