#pragma once

/// A piece that generators may drop while its condition holds.
class IGeneratedWithCondition {
public:
    virtual ~IGeneratedWithCondition() = default;
    virtual bool GenerationCondition() const = 0;
};
