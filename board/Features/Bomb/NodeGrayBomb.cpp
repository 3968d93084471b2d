/*
 * Adapts the colour bomb to a preset target colour, chosen from level content or drawn from the
 * mask, and saves that colour with the board.
 */
#include "board/Features/Bomb/NodeGrayBomb.h"

#include "engine/data/FieldCodec.h"

#include "board/Items/Chips/ChipColors.h"
#include "board/Items/ItemColorUtils.h"
#include "board/SlotContent.h"

#include <optional>

ENGINE_REGISTER(NodeGrayBomb) { type.Field("ownTargetColor", &NodeGrayBomb::ownTargetColor); }

std::vector<Slot*> NodeGrayBomb::GetTargets(IChip* partner) {
    // Replaces the colour Blast took from the partner or the mask. It has to precede the base
    // call, which searches by `targetColor`.
    targetColor = ownTargetColor;
    return NodeBomb::GetTargets(partner);
}

void NodeGrayBomb::OnSetupByContentInfo(Slot& /*slot*/, SlotContent& info) {
    ISlotContent::Repaint(*this, info.Item("color").ItemColor);
}

void NodeGrayBomb::OnSetup(Slot& /*slot*/) {
    if (ItemColorUtils::IsPhysicalColor(ownTargetColor))
        return;
    if (const std::optional<ItemColor> drawn = ChipColors::DrawFromMask())
        ISlotContent::Repaint(*this, *drawn);
}

void NodeGrayBomb::Serialize(pugi::xml_node& element) const { ChipColors::Write(element, ownTargetColor); }

void NodeGrayBomb::Deserialize(const pugi::xml_node& element, SlotContent& entry) { ChipColors::Read(element, entry); }
