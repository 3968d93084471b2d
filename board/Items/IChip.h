#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Event.h"

#include "board/Items/FallingBody.h"
#include "board/Items/ISlotContent.h"

/// Base of the pieces that fall: each chip runs its own motion routine from its registration
/// until it has no cell.
class IChip : public ISlotContent, public FallingBody {
    ENGINE_OBJECT(IChip, ISlotContent)

public:
    IChip() = default;

    /// Registration, then the motion routine starts.
    void Initialize() override;
    /// Plays the clip "Landing", and its sound when the cell is active.
    void OnLand() override;
    /// Plays "Flashing" (clip and sound) until the next successful swap.
    void Flashing();
    /// Lets the "Flashing" clip finish its cycle and stops listening for the swap.
    void StopFlashing();
    /// Plays "Flashing" (clip and sound) until `StopFlashingOnDemand`.
    void FlashingOnDemand();
    void StopFlashingOnDemand();
    /// Clears the chip from its cell.
    void ParentRemove();

    /// Pushes every live chip in an active cell without a block away from `center`: by the
    /// distance vector times `explosion_multiplier` times `force`, falling off quadratically to
    /// nothing at `radius`. A radius that is not positive or a force that is not finite pushes
    /// nothing.
    static void Explode(const engine::Vector3& center, float radius, float force);

private:
    engine::EventToken swapListener = engine::kNoEventToken; // set while flashing until a swap
};
