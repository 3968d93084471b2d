#pragma once

#include "board/DLC/Sandwich/Sandwich.h"
#include "board/Items/FallingBody.h"

/// A sandwich block that falls like a chip: its cell hands it on when the cell below is free,
/// and it lands with "Landing".
class SandwichEx : public Sandwich, public FallingBody {
    ENGINE_OBJECT(SandwichEx, Sandwich)

public:
    SandwichEx() = default;

    /// The sandwich's registration, then the motion routine of the falling pieces.
    void Initialize() override;
    /// Plays the clip "Landing", and its sound when the cell is active.
    void OnLand() override;
};
