#pragma once

#include "engine/runtime/Routine.h"

/// A piece that can be destroyed. Whether its destroying sequence has started is read on the
/// content itself (`ISlotContent::destroying`).
class IDestroyable {
public:
    virtual ~IDestroyable() = default;
    /// The piece's own part of the destroying sequence (clip, sound, score), run to its end.
    virtual engine::Routine Destroying() = 0;
    /// The score of destroying it.
    virtual int destroyReward() const = 0;
};
