#pragma once

class BoardSession;

/// A piece or helper allowed only under certain rules. Rules live in the match layer above the
/// board, so a piece asks the session seam what the running rule is; with no session running
/// the stand-in answers for no rule, and a rule-exclusive piece is compatible with none.
class ILevelRuleExclusive {
public:
    virtual ~ILevelRuleExclusive() = default;
    virtual bool IsCompatibleWith(const BoardSession& session) const = 0;
};
