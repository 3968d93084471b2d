#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include "board/Items/IChipPhysic.h"
#include "board/Items/StraightChipPhysic.h"
#include "core/Assistants/PlayingMode.h"

#include <vector>

class ISlotModifier;

/// Chips fall straight where they can and otherwise slide diagonally past obstacles, except in
/// the columns fed straight from a generator.
class RealisticChipPhysic : public IChipPhysic {
public:
    Slot* GetFallingSlot(Slot& currentSlot) override;
    /// Forgets the lists and listens to the playing-mode changes (once).
    void Initialize() override;
    /// On `Gravity`: finds every cell fed straight down from a generator.
    void OnStartFalling(PlayingMode mode);
    /// True for both generator kinds.
    static bool GeneratorChecker(const ISlotModifier& modifier);

    std::vector<engine::Ref<Slot>> straightSlots; // cells fed straight from a generator
    StraightChipPhysic straightPhysic;
    std::vector<engine::Ref<Slot>> closed;
    std::vector<engine::Ref<Slot>> opened;

private:
    engine::EventToken subscription = engine::kNoEventToken;
};
