#pragma once

#include "engine/runtime/FieldInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;
class Component;

/// Which per-frame and lifetime callbacks a Behaviour type overrides. Only overriding
/// types are kept in a callback's active list.
struct CallbackMask {
    bool update = false;
    bool lateUpdate = false;
    bool fixedUpdate = false;
    bool animatorMove = false;
    bool animatorIK = false;
};

/// Reflection record of one registered type: its name, base, callbacks, serialized fields
/// and the methods that data may call by name. Registered once per type with `ENGINE_OBJECT`
/// in the class and `ENGINE_REGISTER` in its source file.
class TypeInfo {
public:
    using Method = std::function<void(Object&)>;
    using Factory = std::function<std::unique_ptr<Component>()>;

    TypeInfo(std::string name, const TypeInfo* base);

    const std::string& GetName() const { return name; }
    const TypeInfo* GetBase() const { return base; }
    /// True when this type is `other` or derives from it.
    bool IsA(const TypeInfo& other) const;

    /// The method registered under `name` on this type or a base; null when none.
    const Method* FindMethod(const std::string& methodName) const;
    void AddMethod(std::string methodName, Method method);

    /// The serialized field `fieldName` of this type or a base; null when none. `declaring`
    /// receives the type that registered it (its `FieldSelf` is what the field works on).
    const FieldInfo* FindField(std::string_view fieldName, const TypeInfo** declaring = nullptr) const;
    /// Adds a serialized field of this type. A name this type or a base already has, or "type"
    /// or "enabled" (which the object format reserves), is logged as an error and left out.
    void AddField(std::unique_ptr<FieldInfo> field);
    /// This type and its bases, the root (Object) first: the order in which fields are copied.
    std::vector<const TypeInfo*> Lineage() const;
    /// The address of `object` as this type, for this type's own fields. `object` must be one.
    void* FieldSelf(Object& object) const { return cast(object); }
    const void* FieldSelf(const Object& object) const { return cast(const_cast<Object&>(object)); }

    CallbackMask callbacks;
    Factory factory;                         // null for abstract types and non-components
    FieldTable fields;                       // declared by this type, not its bases
    const std::type_info* cppType = nullptr; // the C++ class the record was registered for
    void* (*cast)(Object&) = nullptr;        // Object -> this type; null for Object itself

    /// Every registered type by name; null when unknown or when two classes registered the
    /// same name (see `IsAmbiguous`).
    static const TypeInfo* Find(std::string_view typeName);
    /// True when more than one class registered `typeName`; data cannot name such a type.
    static bool IsAmbiguous(std::string_view typeName);
    static void Register(const TypeInfo& type);

private:
    std::string name;
    const TypeInfo* base;
    std::unordered_map<std::string, Method> methods;
};

namespace detail {

// Defined in engine/data/FieldCodec.h: a source file that registers fields includes it (it brings
// the JSON library, which headers must not). Without it, `Field` fails to compile with an
// incomplete `MemberField`.
template <class T, class M>
class MemberField;
template <class T, class M, class Getter, class Setter>
class PropertyField;

/// A readable C++ name of a type (its registered name is better where there is one).
std::string DemangledName(const std::type_info& type);

} // namespace detail

/// Passed to a type's registration block to describe it.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : type(info) {}

    /// A method that data (clip events, buttons wired in data, `Invoke`) may call by name.
    TypeBuilder& Method(std::string name, void (T::*method)()) {
        type.AddMethod(std::move(name), [method](Object& o) { (static_cast<T&>(o).*method)(); });
        return *this;
    }

    /// A serialized field: read from data, copied by Instantiate, written in dumps. `name` is
    /// the JSON name and, by convention, the member's own name.
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        type.AddField(std::make_unique<detail::MemberField<T, M>>(std::move(name), member));
        return *this;
    }

    /// A serialized value behind a getter and a setter (a setter that marks something dirty).
    /// Reference values must be plain fields: they are filled after the whole tree is read.
    template <class Getter, class Setter>
    TypeBuilder& Property(std::string name, Getter getter, Setter setter) {
        using M = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        type.AddField(std::make_unique<detail::PropertyField<T, M, Getter, Setter>>(std::move(name), getter, setter));
        return *this;
    }

    TypeInfo& Info() { return type; }

private:
    TypeInfo& type;
};

/// Passed to a plain struct's registration block (`ENGINE_STRUCT_REGISTER`).
template <class T>
class StructBuilder {
public:
    explicit StructBuilder(StructInfo& info) : type(info) {}

    template <class M>
    StructBuilder& Field(std::string name, M T::*member) {
        type.fields.Add(std::make_unique<detail::MemberField<T, M>>(std::move(name), member));
        return *this;
    }

    StructInfo& Info() { return type; }

private:
    StructInfo& type;
};

class Behaviour;

namespace detail {

template <class T>
CallbackMask Detect() {
    CallbackMask m;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        // A type that does not override a callback names the Behaviour's own member.
        // Callbacks must be public so that this check sees them.
        m.update = !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
        m.lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
        m.fixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
        m.animatorMove = !std::is_same_v<decltype(&T::OnAnimatorMove), void (Behaviour::*)()>;
        m.animatorIK = !std::is_same_v<decltype(&T::OnAnimatorIK), void (Behaviour::*)(int)>;
    }
    return m;
}

template <class T>
void SetFactory(TypeInfo& info) {
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
}

} // namespace detail
} // namespace engine

/// In the class body of every engine object type: declares its reflection record.
/// `Base` is the direct registered base. Leaves the class body in private access.
#define ENGINE_OBJECT(Type, Base)                                                                                      \
public:                                                                                                                \
    using Super = Base;                                                                                                \
    using ThisType = Type;                                                                                             \
    static const ::engine::TypeInfo& StaticType();                                                                     \
    const ::engine::TypeInfo& GetType() const override { return StaticType(); }                                        \
                                                                                                                       \
private:

/// In the source file of the type: defines its reflection record; the block that follows
/// receives `engine::TypeBuilder<Type>& type` to add methods and serialized fields:
///
///     #include "engine/data/FieldCodec.h" // needed for Field/Property
///     ENGINE_REGISTER(Spinner) {
///         type.Field("speed", &Spinner::speed).Field("target", &Spinner::target);
///         type.Method("Spin", &Spinner::Spin);
///     }
#define ENGINE_REGISTER(Type)                                                                                          \
    static void Type##_Describe(::engine::TypeBuilder<Type>& type);                                                    \
    const ::engine::TypeInfo& Type::StaticType() {                                                                     \
        static ::engine::TypeInfo* info = [] {                                                                         \
            auto* t = new ::engine::TypeInfo(#Type, &Type::Super::StaticType());                                       \
            t->callbacks = ::engine::detail::Detect<Type>();                                                           \
            t->cppType = &typeid(Type);                                                                                \
            t->cast = [](::engine::Object& o) -> void* { return static_cast<Type*>(&o); };                             \
            ::engine::detail::SetFactory<Type>(*t);                                                                    \
            ::engine::TypeBuilder<Type> builder(*t);                                                                   \
            Type##_Describe(builder);                                                                                  \
            ::engine::TypeInfo::Register(*t);                                                                          \
            return t;                                                                                                  \
        }();                                                                                                           \
        return *info;                                                                                                  \
    }                                                                                                                  \
    [[maybe_unused]] static const bool Type##_registered = (Type::StaticType(), true);                                 \
    static void Type##_Describe([[maybe_unused]] ::engine::TypeBuilder<Type>& type)

/// In the body of a plain data struct whose fields data may hold (nested records, list
/// entries). Leaves the body in public access.
#define ENGINE_STRUCT(Type)                                                                                            \
public:                                                                                                                \
    static const ::engine::StructInfo& StaticFields();

/// In one source file: the struct's field table, described by the block that follows, which
/// receives `engine::StructBuilder<Type>& type`. Include "engine/data/FieldCodec.h" there.
#define ENGINE_STRUCT_REGISTER(Type)                                                                                   \
    static void Type##_DescribeFields(::engine::StructBuilder<Type>& type);                                            \
    const ::engine::StructInfo& Type::StaticFields() {                                                                 \
        static ::engine::StructInfo* info = [] {                                                                       \
            auto* s = new ::engine::StructInfo(#Type);                                                                 \
            ::engine::StructBuilder<Type> builder(*s);                                                                 \
            Type##_DescribeFields(builder);                                                                            \
            return s;                                                                                                  \
        }();                                                                                                           \
        return *info;                                                                                                  \
    }                                                                                                                  \
    static void Type##_DescribeFields([[maybe_unused]] ::engine::StructBuilder<Type>& type)
