#pragma once

#include "engine/runtime/Routine.h"

#include "board/ItemColor.h"
#include "board/Items/INeedToBeSetup.h"
#include "board/Items/ISlotModifier.h"

#include <memory>
#include <vector>

/// A generator that drops one of a weighted list of authored chip entries.
class SlotGeneratorExtended : public ISlotModifier, public INeedToBeSetup {
    ENGINE_OBJECT(SlotGeneratorExtended, ISlotModifier)

public:
    struct Case {
        std::shared_ptr<SlotContent> content; // the chip entry to drop
        float weight = 1.0f;
    };

    static constexpr const char* weight_parameter = "_weight";

    SlotGeneratorExtended() = default;

    std::vector<Case> cases;
    float delay = 0.2f; // seconds of game time between checks

    /// Every parameter of the entry is one case: its text is a content element. A case that does
    /// not read is logged and left out. Then dropping starts.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    void OnSetup(Slot&) override {}

    /// One check: switches `Wait` to `Gravity`, and drops a case into the empty cell in `Gravity`.
    void Check();
    /// The case a draw `r` from 0 to the weights' sum lands on; a draw that rounds past the last
    /// case takes the last case with a weight above 0. Null without such a case.
    const Case* Pick(float r) const;
    /// Drops a copy of the entry's template coloured `color` (`Unknown`: the mask's image of the
    /// entry's own colour, or a random mask colour).
    void Spawn(const SlotContent& content, ItemColor color);

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

private:
    engine::Routine DropRoutine();
    float sum = 0.0f;
};
