#pragma once

#include "engine/runtime/Ref.h"

#include "match/Features/Dialogue/ActionInfo.h"

class SlotHighlight;

/// Highlights cells (an empty list only hides the highlight). The one highlight is made when
/// the script starts; a shown one is killed when the script ends, a hidden one kept for the
/// next script on the same board.
class ActionHighlightSlots : public ActionInfo {
public:
    Cells slots;
    bool autohide = true;

    /// The one cell highlight; null when none, or once its board is gone.
    static engine::Ref<SlotHighlight> highlight;

    std::string ClassName() const override { return "ActionHighlightSlots"; }
    void Serialize(pugi::xml_node& element) const override;
    std::optional<std::string> Deserialize(const pugi::xml_node& element) override;
    void OnDialogueStart() override;
    engine::Routine Logic() override;
    void OnDialogueComplete() override;
    std::string GetDetails() const override { return CellsText(slots); }
};
