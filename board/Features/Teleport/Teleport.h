#pragma once

#include "engine/runtime/Ref.h"

#include "board/Items/INeedToBeSetup.h"
#include "board/Items/ISlotModifier.h"
#include "core/Assistants/GameCore/int2.h"

namespace engine {
class Transform;
} // namespace engine

class IChip;

/// A permanent cell modifier linking its cell (the entrance) to an exit cell elsewhere on the
/// board: while the board settles (`Gravity`), a chip that has come to rest on the entrance is
/// moved to the exit when the exit is free, one chip per `delay` at most.
class Teleport : public ISlotModifier, public INeedToBeSetup {
    ENGINE_OBJECT(Teleport, ISlotModifier)

public:
    Teleport() = default;

    // --- Settings (template data) ---
    engine::Ref<engine::Transform> enter; // the entrance graphic; stays in the teleport's cell
    engine::Ref<engine::Transform> exit;  // the exit graphic; moved into the target cell at set-up
    float delay = 0.15f;                  // least game time between two transfers, seconds

    // --- State ---
    engine::Ref<Slot> target;              // the exit cell; null until set up with one
    Tavrik::GameCore::int2 target_postion; // the exit cell's position
    float lastTime = -10.0f;               // game time of the last check that passed the timing test

    /// Links the exit named by the entry's "target"; a teleport without a usable one (no
    /// parameter, no cell there, or its own cell) leaves its cell and is killed.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    void OnSetup(Slot& /*slot*/) override {}

    /// One transfer check per frame while the session plays in `Gravity`.
    void Update() override;

    /// Moves `chip` into `targetCell` and places it there at once; it falls on from there. Nothing
    /// when the chip has no cell, is being destroyed, or the target holds a chip or a block that
    /// cannot hold one.
    static void TeleportChip(IChip& chip, Slot& targetCell);

    /// Writes "target" as "(x, y)".
    void Serialize(pugi::xml_node& element) const override;
    /// Reads "target" back into the entry's "target" coordinate; a missing attribute is skipped.
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

    static constexpr const char* target_parameter = "target";
};
