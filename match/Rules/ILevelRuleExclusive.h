#pragma once

class LevelRule;

/// A piece of a level that works under some rules only (the auto-play bonus needs the swap rule).
class ILevelRuleExclusive {
public:
    virtual ~ILevelRuleExclusive() = default;
    virtual bool IsCompatibleWith(const LevelRule& rule) const = 0;
};
