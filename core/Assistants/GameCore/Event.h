#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

/// A typed event with one to four arguments (events without arguments use `engine::Event<>`).
/// Listeners are called in the order they were added. An invoke calls the listeners present
/// when it began: adding or removing during an invoke changes only later ones. A listener
/// bound to an engine object is skipped once that object is destroyed. A listener's exception
/// leaves `Invoke` and reaches the caller.
template <class... Args>
class Event {
    static_assert(sizeof...(Args) >= 1 && sizeof...(Args) <= 4, "Event takes one to four arguments");

public:
    using Listener = std::function<void(Args...)>;

    /// An empty listener adds nothing and gives `engine::kNoEventToken`.
    engine::EventToken AddListener(Listener listener) { return listeners.Add(std::move(listener)); }
    /// A listener that is skipped once `owner` is destroyed.
    engine::EventToken AddListener(engine::Ref<engine::Object> owner, Listener listener) {
        return listeners.Add(owner, std::move(listener));
    }
    /// `owner.method`, removable with `RemoveListener(owner, method)`.
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    engine::EventToken AddListener(T& owner, void (U::*method)(Args...)) {
        return listeners.Add(owner, method);
    }

    /// False when no such listener is there.
    bool RemoveListener(engine::EventToken token) { return listeners.Remove(token); }
    /// Removes the last added `owner.method`; false when none matches.
    template <class T, class U, std::enable_if_t<std::is_base_of_v<U, T>, int> = 0>
    bool RemoveListener(T& owner, void (U::*method)(Args...)) {
        return listeners.Remove(owner, method);
    }
    void RemoveAllListeners() { listeners.RemoveAll(); }

    void Invoke(Args... args) const { listeners.Raise(std::forward<Args>(args)...); }

    /// Listeners whose owner is alive.
    std::size_t Count() const { return listeners.Count(); }

private:
    engine::Event<Args...> listeners;
};
