#pragma once

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeInfo.h"

class IChipMix;

/// One entry of a rule's bomb-pair table: two chip templates whose meeting makes the mix
/// template instead of two separate explosions.
struct BombMix {
    ENGINE_STRUCT(BombMix)
    engine::Ref<engine::GameObject> firstBomb;  // chip template
    engine::Ref<engine::GameObject> secondBomb; // chip template
    engine::Ref<IChipMix> mix;                  // the mix template; null when the data names none

    /// The pair, by template identity in either order.
    bool IsPair(const engine::GameObject* a, const engine::GameObject* b) const {
        const engine::GameObject* first = firstBomb.Get();
        const engine::GameObject* second = secondBomb.Get();
        return first && second && a && b && ((a == first && b == second) || (a == second && b == first));
    }
};
