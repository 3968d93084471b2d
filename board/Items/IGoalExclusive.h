#pragma once

namespace engine {
class Component;
} // namespace engine

/// A piece allowed only with certain goals. Goals live in the match layer above the board, so
/// a piece tells them apart by their registered class name.
class IGoalExclusive {
public:
    virtual ~IGoalExclusive() = default;
    virtual bool IsCompatibleWithGoal(const engine::Component& goal) const = 0;
};
