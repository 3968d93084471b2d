#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

/// Base of the per-scene managers. Every instance makes itself `main` when it is constructed,
/// without looking for an existing one, so the most recently constructed object wins.
///
/// `main` is a weak handle: it reads null once that object is destroyed (with its scene, for
/// example) and is only replaced, never cleared, by the next constructed instance. Ask for it
/// each time it is needed; never keep the raw pointer beyond the current call.
///
/// Hazard: every construction counts, prefab prototypes and inert copies included, so a
/// singleton belongs in scene data, not in a prefab that is first read while a scene's
/// instance is live.
///
/// A derived class registers itself with `ENGINE_OBJECT(Derived, engine::Behaviour)`.
template <class T>
class SingletonAssistant : public engine::Behaviour {
public:
    /// The most recently constructed instance; null before any, and once it is destroyed.
    inline static engine::Ref<T> main;

protected:
    // Only the handle is taken: the derived part of the object is not built yet.
    SingletonAssistant() { main = engine::Ref<T>::FromHandle(GetHandle()); }
};
