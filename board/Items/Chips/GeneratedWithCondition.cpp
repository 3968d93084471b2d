/*
 * Lets a chip be generated where its mask allows it and its own condition holds.
 */
#include "board/Items/Chips/GeneratedWithCondition.h"

#include "board/Items/IChip.h"
#include "board/Items/IGeneratedWithCondition.h"

GeneratedWithCondition::GeneratedWithCondition(IChip& chipTemplate) : chip(chipTemplate) {}

bool GeneratedWithCondition::GetMask(const Tavrik::GameCore::int2& position) const {
    // A position missing from the mask counts as forbidden, and looking it up adds no entry.
    const auto found = mask.find(position);
    return found != mask.end() && found->second;
}

bool GeneratedWithCondition::CanItBeGenerated(const Tavrik::GameCore::int2& position) {
    auto* conditional = dynamic_cast<IGeneratedWithCondition*>(chip.Get());
    // The condition is not asked when the mask forbids the position.
    return GetMask(position) && conditional && conditional->GenerationCondition();
}
