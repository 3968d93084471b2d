#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "match/UI/ItemMask.h"

#include <vector>

namespace engine {
class GameObject;
} // namespace engine

/// A mask for objects that depend on a social login, which this game does not have: it takes
/// part in the item counters' refresh but changes nothing, so its targets stay as placed.
class FacebookModeMask : public engine::Behaviour {
    ENGINE_OBJECT(FacebookModeMask, engine::Behaviour)

public:
    FacebookModeMask() = default;

    ComparisonAction action = ComparisonAction::Deactivate;
    bool negative = false;
    bool allChild = false;
    std::vector<engine::Ref<engine::GameObject>> targets;

    /// Adds `Refresh` to the item counters' refresh, bound to this mask.
    void Start() override;
    /// Leaves every target as it is.
    void Refresh() {}
};
