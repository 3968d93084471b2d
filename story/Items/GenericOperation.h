#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Event.h"

#include <functional>

/// Relays an animation's "done" moment (an animation event calling `DoIt`) to code.
class GenericOperation : public engine::Behaviour {
    ENGINE_OBJECT(GenericOperation, engine::Behaviour)

public:
    using AnimDoneEvent = engine::Event<>;

    AnimDoneEvent m_OnDoIt;

    /// Raises `m_OnDoIt`.
    void DoIt();
    /// From now on `m_OnDoIt` calls `action` alone.
    void ReplaceListners(std::function<void()> action);
};
