#pragma once

#include "match/Features/Dialogue/ActionInfo.h"
#include "match/Features/Dialogue/DialogueHelper.h"

/// Points the hand at cells: it glides over them in its looping mode. An empty list hides the
/// hand. The hand is made from the registry's template under the board when there is none.
class ActionHelper : public ActionInfo {
public:
    Cells slots;
    DialogueHelper::LoopingMode looping = DialogueHelper::LoopingMode::Loop;
    bool autohide = true;

    std::string ClassName() const override { return "ActionHelper"; }
    void Serialize(pugi::xml_node& element) const override;
    std::optional<std::string> Deserialize(const pugi::xml_node& element) override;
    engine::Routine Logic() override;
    std::string GetDetails() const override;
};
