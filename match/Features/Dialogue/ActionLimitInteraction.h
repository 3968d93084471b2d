#pragma once

#include "match/Features/Dialogue/ActionInfo.h"

/// Limits the cells that take input. From the start of the script no cell does, until the
/// action is reached; then its cells do (every cell with `disable`). At the end of the script
/// every cell does again. While a list is set the swap rule shows no hints.
class ActionLimitInteraction : public ActionInfo {
public:
    Cells slots;
    bool disable = false;

    std::string ClassName() const override { return "ActionLimitInteraction"; }
    void Serialize(pugi::xml_node& element) const override;
    std::optional<std::string> Deserialize(const pugi::xml_node& element) override;
    void OnDialogueStart() override;
    engine::Routine Logic() override;
    void OnDialogueComplete() override;
    std::string GetDetails() const override;
};
