#pragma once

#include "board/Features/Bomb/NodeBomb.h"
#include "board/Items/IColored.h"
#include "board/Items/INeedToBeSetup.h"

/// A colour bomb that keeps a hidden target colour, fixed at set-up, while it reports
/// `Unknown` as its colour (so it never takes part in a colour match). Writing its colour
/// stores the hidden one, so its painters show it.
class NodeGrayBomb : public NodeBomb, public IColored, public INeedToBeSetup {
    ENGINE_OBJECT(NodeGrayBomb, NodeBomb)

public:
    NodeGrayBomb() = default;

    ItemColor ownTargetColor = ItemColor::Unknown; // the hidden colour it strikes

    ItemColor color() const override { return ItemColor::Unknown; }
    void SetColor(ItemColor value) override { ownTargetColor = value; }

    /// Strikes its hidden colour, whatever the partner's colour.
    std::vector<Slot*> GetTargets(IChip* partner) override;

    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// Keeps a physical hidden colour; otherwise draws one from the session's mask.
    void OnSetup(Slot& slot) override;

    /// The attribute "color", the hidden colour's number.
    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;
};
