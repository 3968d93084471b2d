#pragma once

#include "engine/runtime/Routine.h"

/// A piece that explodes when it is destroyed.
class IBomb {
public:
    virtual ~IBomb() = default;
    /// Runs before the destroying sequence goes on, one step at the end of each frame.
    virtual engine::Routine PreDestroying() = 0;
    virtual void Explode() = 0;
};
