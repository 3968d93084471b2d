#pragma once

#include "match/Features/Boosters/IBooster.h"

/// A booster that lets the player pick cells on the board and can be cancelled while it does;
/// a cancelled run costs nothing.
class IMultipleUseBooster : public IBooster {
    ENGINE_OBJECT(IMultipleUseBooster, IBooster)

public:
    IMultipleUseBooster() = default;

    bool canceled = false;

    /// Only clears `canceled`: the animator and sound lookups of the base are not made.
    void Initialize() override;
    void Cancel() { canceled = true; }
    bool IsCanceled() const { return canceled; }
    bool ConsumesItem() const override { return !canceled; }
};
