#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>

class LevelRule;

/// The tap and chain rules' automation: `tap-cell X Y` and `tap-cell best`, `chain X1 Y1 [X2 Y2
/// ...]` and `chain best`, and their part of `dump session` (`ruleState`).
class RulesScript {
public:
    static void Install();
    /// The tap or chain rule's state for `dump session`; none for another rule.
    static std::optional<nlohmann::ordered_json> RuleState(LevelRule* rule);
};
