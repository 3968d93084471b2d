#pragma once

#include "engine/runtime/Object.h"
#include "engine/runtime/Ref.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// Names one listener of one `Event`. Unique across every event of the run; 0 names none.
using EventToken = std::uint64_t;
inline constexpr EventToken kNoEventToken = 0;

namespace detail {

/// A fresh token (never 0).
EventToken NextEventToken();

/// Identity of a bound method (C#'s delegate target + method): the owner's address, its
/// handle when it is an engine object, and the member pointer, compared as its own type.
struct MethodKey {
    const void* object = nullptr; // most-derived address of the owner; null: not a bound method
    ObjectHandle handle;          // null when the owner is not an engine object
    const void* type = nullptr;   // one address per member-pointer type
    bool (*equal)(const MethodKey&, const MethodKey&) = nullptr;
    alignas(void*) unsigned char bytes[4 * sizeof(void*)] = {};

    bool Matches(const MethodKey& other) const {
        return object != nullptr && object == other.object && handle == other.handle && type == other.type &&
               equal(*this, other);
    }
};

template <class M>
struct MethodTypeTag {
    static constexpr char id = 0;
};

template <class M>
bool EqualMembers(const MethodKey& a, const MethodKey& b) {
    M x, y;
    std::memcpy(&x, a.bytes, sizeof(M));
    std::memcpy(&y, b.bytes, sizeof(M));
    return x == y;
}

/// The address that identifies an owner whatever static type it is seen through.
template <class T>
const void* IdentityOf(const T& owner) {
    if constexpr (std::is_polymorphic_v<T>)
        return dynamic_cast<const void*>(&owner);
    else
        return static_cast<const void*>(&owner);
}

/// The engine object behind an owner, or null when the owner is not one.
template <class T>
const Object* EngineObjectOf(const T& owner) {
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<const Object*>(&owner);
    else if constexpr (std::is_polymorphic_v<T>)
        return dynamic_cast<const Object*>(&owner);
    else
        return nullptr;
}

template <class T, class M>
MethodKey MakeMethodKey(const T& owner, M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey::bytes), "member pointer too large for MethodKey");
    MethodKey key;
    key.object = IdentityOf(owner);
    const Object* o = EngineObjectOf(owner);
    key.handle = o ? o->GetHandle() : ObjectHandle{};
    key.type = &MethodTypeTag<M>::id;
    key.equal = &EqualMembers<M>;
    std::memcpy(key.bytes, &method, sizeof(M));
    return key;
}

} // namespace detail

/// The engine's multicast delegate (C# `event` / UnityEvent).
///
/// - A raise calls, in add order, the listeners present when the raise began (persistent ones
///   first, then runtime ones). Adding or removing during a raise, `RemoveAll` included, changes
///   only later raises. A raise may be nested inside another, and a listener may even destroy
///   the event: a raise never touches the event after it has taken its snapshot.
/// - A listener bound to an owner (a `Ref`, or an engine object whose method is bound) is
///   skipped once its owner reads null, checked right before its call; dead listeners are
///   dropped at the next change of the list.
/// - A listener's exception leaves `Raise` at once (later listeners of that raise are not
///   called), as a multicast delegate's does; the engine boundary of the raiser catches it.
/// - The persistent part holds calls wired in scene data (UI `onClick`): `RemoveAll` and `Set`
///   leave it alone.
/// - Copying an event copies both lists (value semantics, as a C# delegate field). Not thread-safe.
template <class... Args>
class Event {
    static_assert((!std::is_rvalue_reference_v<Args> && ...), "Event arguments cannot be rvalue references");

public:
    using Handler = std::function<void(Args...)>;

    Event() = default;

    // ---- runtime listeners ----

    /// Adds an unowned listener. An empty handler adds nothing and gives `kNoEventToken`.
    EventToken Add(Handler fn) { return Insert(runtime, std::move(fn), false, {}, {}); }
    /// Adds a listener that is skipped once `owner` reads null. A null owner adds nothing.
    EventToken Add(Ref<Object> owner, Handler fn) {
        if (!owner)
            return kNoEventToken;
        return Insert(runtime, std::move(fn), true, owner.GetHandle(), {});
    }
    /// Adds `owner.method` (C# `event += owner.Method`); removable by `Remove(owner, method)`.
    /// When `owner` is an engine object, the listener is skipped once it is destroyed;
    /// any other owner must outlive the listener.
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    EventToken Add(T& owner, void (U::*method)(Args...)) {
        return AddMethod(runtime, owner, method);
    }
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    EventToken Add(const T& owner, void (U::*method)(Args...) const) {
        return AddMethod(runtime, owner, method);
    }
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    EventToken Add(T* owner, void (U::*method)(Args...)) {
        return owner ? Add(*owner, method) : kNoEventToken;
    }
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    EventToken Add(const T* owner, void (U::*method)(Args...) const) {
        return owner ? Add(*owner, method) : kNoEventToken;
    }

    /// Removes the listener named by `token`, from either part. False when it is not there.
    bool Remove(EventToken token) {
        if (token == kNoEventToken)
            return false;
        return RemoveWhere(runtime, [token](const Listener& l) { return l.token == token; }) ||
               RemoveWhere(persistent, [token](const Listener& l) { return l.token == token; });
    }
    /// Removes the last added runtime listener `owner.method` (C# `event -= owner.Method`).
    /// False when none matches.
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    bool Remove(T& owner, void (U::*method)(Args...)) {
        return RemoveMethod(detail::MakeMethodKey(owner, method));
    }
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    bool Remove(const T& owner, void (U::*method)(Args...) const) {
        return RemoveMethod(detail::MakeMethodKey(owner, method));
    }
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    bool Remove(T* owner, void (U::*method)(Args...)) {
        return owner && Remove(*owner, method);
    }
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    bool Remove(const T* owner, void (U::*method)(Args...) const) {
        return owner && Remove(*owner, method);
    }

    /// Drops every runtime listener (C# `event = null`, UnityEvent `RemoveAllListeners`);
    /// the persistent part stays.
    void RemoveAll() { runtime.reset(); }

    /// Replaces every runtime listener by one (C# `event = handler`). An empty handler only clears.
    EventToken Set(Handler fn) {
        RemoveAll();
        return Add(std::move(fn));
    }
    EventToken Set(Ref<Object> owner, Handler fn) {
        RemoveAll();
        return Add(owner, std::move(fn));
    }
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    EventToken Set(T& owner, void (U::*method)(Args...)) {
        RemoveAll();
        return Add(owner, method);
    }
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    EventToken Set(const T& owner, void (U::*method)(Args...) const) {
        RemoveAll();
        return Add(owner, method);
    }
    /// `event = handler`; `event = nullptr` clears the runtime part.
    Event& operator=(Handler fn) {
        Set(std::move(fn));
        return *this;
    }

    /// Runtime listeners whose owner is alive.
    std::size_t Count() const { return LiveCount(runtime); }
    /// True when the listener named by `token` is the only live runtime listener (what `Set`
    /// left, while nothing changed the runtime part since).
    bool HoldsOnly(EventToken token) const {
        if (!runtime || token == kNoEventToken)
            return false;
        bool found = false;
        for (const auto& l : *runtime) {
            if (!l->Alive())
                continue;
            if (l->token != token || found)
                return false;
            found = true;
        }
        return found;
    }

    // ---- persistent listeners (wired in scene data) ----

    EventToken AddPersistent(Handler fn) { return Insert(persistent, std::move(fn), false, {}, {}); }
    EventToken AddPersistent(Ref<Object> owner, Handler fn) {
        if (!owner)
            return kNoEventToken;
        return Insert(persistent, std::move(fn), true, owner.GetHandle(), {});
    }
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    EventToken AddPersistent(T& owner, void (U::*method)(Args...)) {
        return AddMethod(persistent, owner, method);
    }
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    EventToken AddPersistent(const T& owner, void (U::*method)(Args...) const) {
        return AddMethod(persistent, owner, method);
    }
    /// Drops the persistent part too (rebuilding wiring from data); `RemoveAll` never does.
    void RemoveAllPersistent() { persistent.reset(); }
    /// Persistent listeners whose owner is alive.
    std::size_t PersistentCount() const { return LiveCount(persistent); }

    // ---- raise ----

    /// Calls the listeners present now, persistent first, in add order. A listener's exception
    /// propagates and ends the raise.
    void Raise(Args... args) const {
        // Snapshots: changes made by listeners copy the list instead of touching these.
        const std::shared_ptr<const List> p = persistent;
        const std::shared_ptr<const List> r = runtime;
        if (p)
            Call(*p, args...);
        if (r)
            Call(*r, args...);
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Listener {
        EventToken token = kNoEventToken;
        Handler fn;
        bool owned = false;
        ObjectHandle owner;       // checked before each call when `owned`
        detail::MethodKey method; // set for bound methods only

        bool Alive() const { return !owned || ObjectDB::Find(owner) != nullptr; }
    };
    using List = std::vector<std::shared_ptr<const Listener>>;

    static void Call(const List& list, Args&... args) {
        for (const auto& l : list) {
            if (l->Alive())
                l->fn(args...);
        }
    }

    static std::size_t LiveCount(const std::shared_ptr<List>& list) {
        if (!list)
            return 0;
        return static_cast<std::size_t>(
            std::count_if(list->begin(), list->end(), [](const auto& l) { return l->Alive(); }));
    }

    /// The list to change: copied first when a raise (or a copy of this event) shares it;
    /// dead listeners are dropped on the way.
    static List& Mutable(std::shared_ptr<List>& list) {
        if (!list)
            list = std::make_shared<List>();
        else if (list.use_count() > 1)
            list = std::make_shared<List>(*list);
        List& l = *list;
        l.erase(std::remove_if(l.begin(), l.end(), [](const auto& x) { return !x->Alive(); }), l.end());
        return l;
    }

    static EventToken Insert(std::shared_ptr<List>& list, Handler fn, bool owned, ObjectHandle owner,
                             detail::MethodKey method) {
        if (!fn)
            return kNoEventToken;
        auto entry = std::make_shared<Listener>();
        entry->token = detail::NextEventToken();
        entry->fn = std::move(fn);
        entry->owned = owned;
        entry->owner = owner;
        entry->method = method;
        const EventToken token = entry->token;
        Mutable(list).push_back(std::move(entry));
        return token;
    }

    template <class T, class M>
    static EventToken AddMethod(std::shared_ptr<List>& list, T& owner, M method) {
        if (!method)
            return kNoEventToken;
        detail::MethodKey key = detail::MakeMethodKey(owner, method);
        const bool owned = detail::EngineObjectOf(owner) != nullptr;
        if (owned && !ObjectDB::Find(key.handle))
            return kNoEventToken; // a destroyed engine object: it would never be called
        T* target = &owner;
        Handler fn = [target, method](Args... args) { (target->*method)(args...); };
        return Insert(list, std::move(fn), owned, key.handle, key);
    }

    /// True when a listener matched (it is gone afterwards, also when it was dead already).
    template <class Pred>
    static bool RemoveWhere(std::shared_ptr<List>& list, Pred pred) {
        const auto match = [&](const std::shared_ptr<const Listener>& l) { return pred(*l); };
        if (!list || std::none_of(list->begin(), list->end(), match))
            return false;
        List& l = Mutable(list); // may already drop it, when its owner is dead
        const auto it = std::find_if(l.begin(), l.end(), match);
        if (it != l.end())
            l.erase(it);
        return true;
    }

    bool RemoveMethod(const detail::MethodKey& key) {
        if (!runtime)
            return false;
        const List& current = *runtime;
        for (auto it = current.rbegin(); it != current.rend(); ++it) {
            if ((*it)->method.Matches(key)) {
                const EventToken token = (*it)->token;
                return RemoveWhere(runtime, [token](const Listener& l) { return l.token == token; });
            }
        }
        return false;
    }

    std::shared_ptr<List> persistent; // copy-on-write: never changed while a raise holds it
    std::shared_ptr<List> runtime;    // copy-on-write, as above
};

} // namespace engine
