#pragma once

#include "board/Items/IGoalExclusive.h"
#include "board/Items/ISlotModifier.h"

/// An exit: an ingredient chip standing on it is collected after the match pass. Never
/// destroyed; it stays for the whole level and saves nothing.
class IngredientHolder : public ISlotModifier, public IGoalExclusive {
    ENGINE_OBJECT(IngredientHolder, ISlotModifier)

public:
    IngredientHolder() = default;

    /// Only with the ingredients goal.
    bool IsCompatibleWithGoal(const engine::Component& goal) const override;

    void Serialize(pugi::xml_node& /*element*/) const override {}
    void Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) override {}
};
