#pragma once

#include "engine/runtime/Object.h"

#include <string>
#include <type_traits>

namespace engine {

/// A weak, generation-checked handle to an engine object. It reads null once its object
/// is destroyed and stays null even when the slot is reused. `T` may be an interface that
/// is not itself an `Object`: the target is then found with a dynamic cast.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : handle(other.GetHandle()) {}

    /// The live object, or null when it is gone. Valid only for the current call.
    T* Get() const {
        Object* o = ObjectDB::Find(handle);
        if (!o)
            return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(o);
        else
            return dynamic_cast<T*>(o);
    }

    /// Throws `MissingReference` when null.
    T& operator*() const { return Deref(); }
    T* operator->() const { return &Deref(); }

    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }

    ObjectHandle GetHandle() const { return handle; }

    /// A destroyed target compares equal to null, as in the original engine.
    friend bool operator==(const Ref& a, const Ref& b) {
        const bool an = !a.IsValid(), bn = !b.IsValid();
        if (an || bn)
            return an == bn;
        return a.handle == b.handle;
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsValid(); }
    friend bool operator==(const Ref& a, const T* p) { return a.Get() == p; }

    /// Builds a Ref from an object that is known to be a `T`, by its handle.
    static Ref FromHandle(ObjectHandle h) {
        Ref r;
        r.handle = h;
        return r;
    }

private:
    void Reset(T* target) {
        if (!target) {
            handle = {};
            return;
        }
        if constexpr (std::is_base_of_v<Object, T>)
            handle = static_cast<const Object*>(target)->GetHandle();
        else
            handle = dynamic_cast<const Object&>(*target).GetHandle();
    }

    T& Deref() const {
        T* p = Get();
        if (!p)
            ThrowMissing();
        return *p;
    }

    [[noreturn]] static void ThrowMissing() {
        throw MissingReference("The object you are trying to access has been destroyed or was never assigned.");
    }

    ObjectHandle handle;
};

template <class T>
Ref(T*) -> Ref<T>;
template <class T>
Ref(T&) -> Ref<T>;

} // namespace engine
