#pragma once

#include "engine/runtime/Ref.h"

#include "board/IngredientId.h"
#include "board/Items/Chips/GeneratedChipController.h"

#include <map>
#include <string>
#include <unordered_map>

class IChip;

/// A chip dropped while it is allowed on the generator's cell and its own condition holds.
class GeneratedWithCondition : public GeneratedChipController {
public:
    static constexpr const char* keyFormat = "condition_{0}"; // {0}: the chip template's name

    explicit GeneratedWithCondition(IChip& chipTemplate);

    engine::Ref<IChip> chip;                               // the template; must be IGeneratedWithCondition
    std::unordered_map<Tavrik::GameCore::int2, bool> mask; // allowed per generator cell
    std::map<std::string, IngredientId> IngredientDetails; // ingredient kinds by parameter name

    void SetConditionMask(const Tavrik::GameCore::int2& position, bool value) { mask[position] = value; }
    /// False for a cell without a value.
    bool GetMask(const Tavrik::GameCore::int2& position) const;
    void SetIngredientDetails(const std::string& key, IngredientId id) { IngredientDetails[key] = id; }
    bool CanItBeGenerated(const Tavrik::GameCore::int2& position) override;
};
