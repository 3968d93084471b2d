#pragma once

#include "match/Features/Dialogue/ActionInfo.h"
#include "match/Features/Dialogue/DialogueHelper.h"

#include <string>

/// Points the hand at cells: it glides over them in its looping mode. With `target` it taps on
/// that scene object (a booster button) instead. No cells and no target hide the hand. The
/// hand is made from the registry's template under the board when there is none.
class ActionHelper : public ActionInfo {
public:
    Cells slots;
    std::string target; // the name of a scene object (a button) to point at instead of cells; "" for cells
    DialogueHelper::LoopingMode looping = DialogueHelper::LoopingMode::Loop;
    bool autohide = true;

    std::string ClassName() const override { return "ActionHelper"; }
    void Serialize(pugi::xml_node& element) const override;
    std::optional<std::string> Deserialize(const pugi::xml_node& element) override;
    engine::Routine Logic() override;
    std::string GetDetails() const override;
};
