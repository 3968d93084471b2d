#pragma once

/// A piece that generators may drop while its condition holds. Asked on the template, which may
/// settle its own state first (the ingredient chip picks the kind the goal still needs).
class IGeneratedWithCondition {
public:
    virtual ~IGeneratedWithCondition() = default;
    virtual bool GenerationCondition() = 0;
};
