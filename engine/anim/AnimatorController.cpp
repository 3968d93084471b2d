/*
 * Turns name hashes into vector indices by linear scan, where the first match wins and -1 means
 * nothing was found.
 */
#include "engine/anim/AnimatorController.h"

namespace engine {

int AnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, int hash) const {
    // A layer out of range gives the same -1 as an unknown hash.
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size())
        return -1;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const AnimatorStateData& s = states[i];
        // Short names can repeat: with "A.Idle" before "B.Idle", the hash of "Idle" finds
        // "A.Idle"; the path's hash tells them apart.
        if (s.fullPathHash == hash || s.nameHash == hash || s.shortNameHash == hash)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace engine
