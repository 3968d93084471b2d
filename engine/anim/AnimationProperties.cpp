/*
 * Keeps one shared table from a component type and property name to the code that writes that
 * property. Registration fills or updates an entry in place and raises the generation count;
 * lookup builds the same key and hands out a pointer to that entry. Colours and three-part vectors
 * are thin wrappers that turn their value into a Vector4 and take the group path, where the
 * channel entries share one getter and setter. All of it reaches the table through one accessor,
 * which installs the built-in properties on first use.
 */
#include "engine/anim/AnimationProperties.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/runtime/TypeInfo.h"

#include <algorithm>
#include <map>
#include <memory>

namespace engine {
namespace {

struct Registry {
    // Keyed "Type\nproperty"; entries never move, so resolved pointers stay valid.
    std::map<std::string, std::unique_ptr<AnimationProperties::Entry>, std::less<>> entries;
    // Keyed the same way, with the group name in place of the property. Held by pointer because
    // channel entries keep raw pointers to their group.
    std::map<std::string, std::unique_ptr<AnimationProperties::Group>, std::less<>> groups;
    unsigned generation = 1;
    bool builtInsInstalled = false;
};

// The newline keeps the two names apart although property names contain dots: "Transform" and
// "localScale.x" are joined by it into a single key.
std::string Key(std::string_view typeName, std::string_view property) {
    std::string k;
    k.reserve(typeName.size() + property.size() + 1);
    k.append(typeName).push_back('\n');
    k.append(property);
    return k;
}

void InstallBuiltIns();

// The built-ins go in before anything else is registered or looked up, so a component that
// registers a built-in name again replaces it whatever the order of static initialisation.
Registry& R() {
    static Registry registry;
    if (!registry.builtInsInstalled) {
        // Set before the call, because each registration inside InstallBuiltIns comes back through
        // R(); set afterwards, the calls would recurse without end.
        registry.builtInsInstalled = true;
        InstallBuiltIns();
    }
    return registry;
}

void InstallBuiltIns() {
    AnimationProperties::RegisterVector3(
        "Transform", "localPosition", [](Component& c) { return static_cast<Transform&>(c).localPosition(); },
        [](Component& c, const Vector3& v) { static_cast<Transform&>(c).SetLocalPosition(v); });
    AnimationProperties::RegisterVector3(
        "Transform", "localEulerAngles", [](Component& c) { return static_cast<Transform&>(c).localEulerAngles(); },
        [](Component& c, const Vector3& v) { static_cast<Transform&>(c).SetLocalEulerAngles(v); });
    AnimationProperties::RegisterVector3(
        "Transform", "localScale", [](Component& c) { return static_cast<Transform&>(c).localScale(); },
        [](Component& c, const Vector3& v) { static_cast<Transform&>(c).SetLocalScale(v); });
    // Curves on "GameObject" act on the target object; the sampler passes its Transform.
    AnimationProperties::Register("GameObject", "active",
                                  [](Component& c, float v) { c.gameObject().SetActive(v > 0.5f); });
    AnimationProperties::Register("Behaviour", "enabled",
                                  [](Component& c, float v) { static_cast<Behaviour&>(c).SetEnabled(v > 0.5f); });
    AnimationProperties::RegisterColor(
        "SpriteRenderer", "color", [](Component& c) { return static_cast<SpriteRenderer&>(c).color; },
        [](Component& c, const Color& v) { static_cast<SpriteRenderer&>(c).color = v; });
    AnimationProperties::RegisterColor(
        "TextMesh", "color", [](Component& c) { return static_cast<TextMesh&>(c).color; },
        [](Component& c, const Color& v) { static_cast<TextMesh&>(c).color = v; });
}

// Finds the entry or creates it. A new entry is blank, and FindByName treats it as missing until a
// setter or a group is filled in.
AnimationProperties::Entry& EntryFor(std::string_view typeName, std::string_view property) {
    Registry& r = R();
    std::unique_ptr<AnimationProperties::Entry>& slot = r.entries[Key(typeName, property)];
    if (!slot)
        slot = std::make_unique<AnimationProperties::Entry>();
    return *slot;
}

} // namespace

// Overwrites the existing entry instead of swapping in a new one, so a pointer resolved earlier
// sees the new setter. Clearing the group turns a former channel entry into a plain scalar.
void AnimationProperties::Register(std::string_view typeName, std::string_view property, Setter setter) {
    Entry& e = EntryFor(typeName, property);
    e.scalar = std::move(setter);
    e.group = nullptr;
    e.channel = -1;
    ++R().generation;
}

// Stores the accessors once and gives each channel its own entry with an index into the Vector4.
// For the group "color" with r, g, b, a, the entry "color.a" gets channel 3.
void AnimationProperties::RegisterGroup(std::string_view typeName, std::string_view group,
                                        std::initializer_list<std::string_view> channels, GroupGetter get,
                                        GroupSetter set) {
    Registry& r = R();
    std::unique_ptr<Group>& g = r.groups[Key(typeName, group)];
    if (!g)
        g = std::make_unique<Group>();
    // Assigned into the existing Group, so channel entries that already point at it pick up the
    // new accessors.
    g->get = std::move(get);
    g->set = std::move(set);
    int index = 0;
    for (std::string_view channel : channels) {
        // A Vector4 has four components, so channels past the fourth are ignored.
        if (index >= 4)
            break;
        std::string property(group);
        property.push_back('.');
        property.append(channel);
        Entry& e = EntryFor(typeName, property);
        e.scalar = nullptr;
        e.group = g.get();
        e.channel = index++;
    }
    ++r.generation;
}

void AnimationProperties::RegisterColor(std::string_view typeName, std::string_view group,
                                        std::function<Color(Component&)> get,
                                        std::function<void(Component&, const Color&)> set) {
    RegisterGroup(
        typeName, group, {"r", "g", "b", "a"},
        [get = std::move(get)](Component& c) {
            const Color v = get(c);
            return Vector4(v.r, v.g, v.b, v.a);
        },
        [set = std::move(set)](Component& c, const Vector4& v) { set(c, Color(v.x, v.y, v.z, v.w)); });
}

// The Vector4 is padded with 0 in its fourth component when read, and that component is dropped
// when written.
void AnimationProperties::RegisterVector3(std::string_view typeName, std::string_view group,
                                          std::function<Vector3(Component&)> get,
                                          std::function<void(Component&, const Vector3&)> set) {
    RegisterGroup(
        typeName, group, {"x", "y", "z"}, [get = std::move(get)](Component& c) { return Vector4(get(c), 0.0f); },
        [set = std::move(set)](Component& c, const Vector4& v) { set(c, Vector3(v.x, v.y, v.z)); });
}

// Starts at the type itself and moves toward its bases, so a registration on a derived type hides
// one for the same property on a base.
const AnimationProperties::Entry* AnimationProperties::Find(const TypeInfo& type, std::string_view property) {
    for (const TypeInfo* t = &type; t; t = t->GetBase())
        if (const Entry* e = FindByName(t->GetName(), property))
            return e;
    return nullptr;
}

const AnimationProperties::Entry* AnimationProperties::FindByName(std::string_view typeName,
                                                                  std::string_view property) {
    Registry& r = R();
    const auto it = r.entries.find(Key(typeName, property));
    if (it == r.entries.end() || (!it->second->scalar && !it->second->group))
        return nullptr;
    return it->second.get();
}

unsigned AnimationProperties::Generation() { return R().generation; }

std::vector<std::string> AnimationProperties::Names() {
    std::vector<std::string> names;
    // Map order gives the sorting; only the key's newline is turned into a dot, which yields names
    // such as "Transform.localScale.x".
    for (const auto& [key, entry] : R().entries) {
        std::string name = key;
        std::replace(name.begin(), name.end(), '\n', '.');
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace engine
