/*
 * Keeps a clamped chance for each generator cell and answers each drop question with a fresh
 * random draw, so asking twice can give different answers.
 */
#include "board/Items/Chips/GeneratedWithProbability.h"

#include "engine/base/Math.h"
#include "engine/base/Random.h"

void GeneratedWithProbability::SetProbabilityMask(const Tavrik::GameCore::int2& position, float value) {
    mask[position] = engine::Mathf::Clamp(value, 0.0f, 1.0f);
}

float GeneratedWithProbability::GetMask(const Tavrik::GameCore::int2& position) const {
    const auto found = mask.find(position);
    return found == mask.end() ? 0.0f : found->second;
}

bool GeneratedWithProbability::CanItBeGenerated(const Tavrik::GameCore::int2& position) {
    // A stored 0.25 is compared as 0.45.
    return 1.8f * GetMask(position) > engine::Random::value();
}
