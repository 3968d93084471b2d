#pragma once

#include "board/Features/Bomb/NodeBomb.h"
#include "board/Items/IColored.h"
#include "board/Items/INeedToBeSetup.h"

/// A colour bomb with a colour of its own: it strikes that colour whatever it is swapped with.
class ColoredNodeBomb : public NodeBomb, public IColored, public INeedToBeSetup {
    ENGINE_OBJECT(ColoredNodeBomb, NodeBomb)

public:
    ColoredNodeBomb() = default;

    ItemColor _color = ItemColor::Unknown; // template data; set by the set-up

    ItemColor color() const override { return _color; }
    void SetColor(ItemColor value) override { _color = value; }

    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// Repaints with its colour when physical, else with one drawn from the session's mask.
    void OnSetup(Slot& slot) override;

    /// The attribute "color", the colour's number.
    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;
};
