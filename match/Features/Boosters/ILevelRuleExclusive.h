#pragma once

class LevelRule;

/// A booster that exists only under some match rules.
class ILevelRuleExclusive {
public:
    virtual ~ILevelRuleExclusive() = default;
    virtual bool IsCompatibleWith(const LevelRule& rule) const = 0;
};
