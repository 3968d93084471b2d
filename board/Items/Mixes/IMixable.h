#pragma once

#include "engine/runtime/Routine.h"

class IChip;

/// A chip that combines with another one: the mix of two chips runs the mixing routine of the
/// chip with the higher priority, the other chip being its partner.
class IMixable {
public:
    virtual ~IMixable() = default;
    virtual int GetMixingLogicPriority() const = 0;
    /// The chip's mixing routine; `partner` may be null.
    virtual engine::Routine Mixing(IChip* partner) = 0;
};
