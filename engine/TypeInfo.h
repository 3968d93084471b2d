#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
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

/// Reflection record of one registered type: its name, base, callbacks and the methods
/// that data may call by name. Registered once per type with `ENGINE_OBJECT` in the class
/// and `ENGINE_REGISTER` in its source file.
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

    CallbackMask callbacks;
    Factory factory; // null for abstract types and non-components

    /// Every registered type by name; null when unknown.
    static const TypeInfo* Find(const std::string& typeName);
    static void Register(const TypeInfo& type);

private:
    std::string name;
    const TypeInfo* base;
    std::unordered_map<std::string, Method> methods;
};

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

    TypeInfo& Info() { return type; }

private:
    TypeInfo& type;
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
    const ::engine::TypeInfo& GetType() const override { return StaticType(); }                                       \
                                                                                                                       \
private:

/// In the source file of the type: defines its reflection record; the block that follows
/// receives `engine::TypeBuilder<Type>& type` to add methods (and, later, fields).
#define ENGINE_REGISTER(Type)                                                                                          \
    static void Type##_Describe(::engine::TypeBuilder<Type>& type);                                                   \
    const ::engine::TypeInfo& Type::StaticType() {                                                                     \
        static ::engine::TypeInfo* info = [] {                                                                         \
            auto* t = new ::engine::TypeInfo(#Type, &Type::Super::StaticType());                                      \
            t->callbacks = ::engine::detail::Detect<Type>();                                                                    \
            ::engine::detail::SetFactory<Type>(*t);                                                                    \
            ::engine::TypeBuilder<Type> builder(*t);                                                                   \
            Type##_Describe(builder);                                                                                  \
            ::engine::TypeInfo::Register(*t);                                                                          \
            return t;                                                                                                  \
        }();                                                                                                           \
        return *info;                                                                                                  \
    }                                                                                                                  \
    [[maybe_unused]] static const bool Type##_registered = (Type::StaticType(), true);                                \
    static void Type##_Describe([[maybe_unused]] ::engine::TypeBuilder<Type>& type)
