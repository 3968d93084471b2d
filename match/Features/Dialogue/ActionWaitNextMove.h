#pragma once

#include "match/Features/Dialogue/ActionInfo.h"

/// Waits for the player's next move: a change of the session's move counter. With `skip` it
/// then waits 0.1 s; without, it also waits for the move's falls (`Gravity`, then `Wait`) and
/// then 0.1 s. A booster turn need not pass through `Gravity`: such scripts use `skip`.
class ActionWaitNextMove : public ActionInfo {
public:
    bool skip = false;

    static constexpr float kSettle = 0.1f; // seconds after the move

    std::string ClassName() const override { return "ActionWaitNextMove"; }
    void Serialize(pugi::xml_node& element) const override;
    std::optional<std::string> Deserialize(const pugi::xml_node& element) override;
    engine::Routine Logic() override;
    std::string GetDetails() const override { return skip ? "skip" : ""; }
};
