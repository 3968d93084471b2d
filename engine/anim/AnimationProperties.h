#pragma once

#include "engine/base/Math.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class TypeInfo;

/// The properties that animation curves may drive, by component type name and property name.
/// A clip's curve names a type ("SpriteRenderer") and a property ("color.a"); the sampler looks
/// the pair up here, walking the component's registered bases, so a setter registered on a base
/// ("Behaviour.enabled") serves every type derived from it.
///
/// Two kinds of entry:
/// - a scalar: one float written by one setter ("enabled", "fillAmount");
/// - a group: several channels written together by one setter, named "<group>.<channel>"
///   ("localPosition.x", "color.a"). The sampler reads the group's current value, replaces the
///   channels the clip animates, and writes the group once, so a setter that marks something
///   dirty runs once per sample.
///
/// Built in: Transform ("localPosition", "localEulerAngles", "localScale", each x/y/z),
/// GameObject "active" (a value above 0.5 is active; the curve's type is "GameObject"),
/// Behaviour "enabled", SpriteRenderer "color" and TextMesh "color" (r/g/b/a). UI graphics
/// ("Graphic.color", so every Image and Text) and "CanvasGroup.alpha" register from their own
/// source files, as the UI folder sits above this one. Other components register
/// theirs, once, from their own source file; registering a name again replaces it.
class AnimationProperties {
public:
    using Setter = std::function<void(Component&, float)>;
    using GroupGetter = std::function<Vector4(Component&)>;
    using GroupSetter = std::function<void(Component&, const Vector4&)>;

    /// A group's accessors.
    struct Group {
        GroupGetter get;
        GroupSetter set;
    };

    /// One resolved entry; stable for the whole run (a later registration updates it in place).
    struct Entry {
        Setter scalar;                // a scalar entry's setter
        const Group* group = nullptr; // a group entry's group
        int channel = -1;             // a group entry's channel index (0..3)
    };

    /// A scalar property.
    static void Register(std::string_view typeName, std::string_view property, Setter setter);
    /// A group of up to four channels ("x", "y", "z" or "r", "g", "b", "a"), read and written as
    /// a Vector4 whose first components are the channels in the order given.
    static void RegisterGroup(std::string_view typeName, std::string_view group,
                              std::initializer_list<std::string_view> channels, GroupGetter get, GroupSetter set);
    /// A colour group with the channels r, g, b, a.
    static void RegisterColor(std::string_view typeName, std::string_view group, std::function<Color(Component&)> get,
                              std::function<void(Component&, const Color&)> set);
    /// A three-channel vector group with the channels x, y, z.
    static void RegisterVector3(std::string_view typeName, std::string_view group,
                                std::function<Vector3(Component&)> get,
                                std::function<void(Component&, const Vector3&)> set);

    /// The entry for `property` on `type` or one of its bases; null when none is registered.
    static const Entry* Find(const TypeInfo& type, std::string_view property);
    /// The entry registered under exactly this type name (for "GameObject"); null when none.
    static const Entry* FindByName(std::string_view typeName, std::string_view property);
    /// Bumped by every registration, so cached bindings know to resolve again.
    static unsigned Generation();
    /// Every registered "Type.property", sorted (for error text and dumps).
    static std::vector<std::string> Names();
};

} // namespace engine
