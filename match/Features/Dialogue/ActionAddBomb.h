#pragma once

#include "match/Features/Dialogue/ActionInfo.h"

#include <string>

/// Places a piece of a registered template on each listed cell, 0.2 s apart. Cells the board
/// lacks are skipped without a wait; a template the registry lacks skips the action with a
/// log line. The piece is added with colour `Unknown`, so a coloured one takes the colour of
/// the chip it replaces.
class ActionAddBomb : public ActionInfo {
public:
    std::string prefab; // template name; "" places nothing
    Cells slots;

    static constexpr float kInterval = 0.2f; // seconds after each placed piece

    std::string ClassName() const override { return "ActionAddBomb"; }
    void Serialize(pugi::xml_node& element) const override;
    std::optional<std::string> Deserialize(const pugi::xml_node& element) override;
    engine::Routine Logic() override;
    /// "SB x2"; "N/A x0" without a template.
    std::string GetDetails() const override;
};
