/*
 * Chooses, paints and stores the colours of chips. Both paint methods draw from the session's mask
 * through DrawFromMask and leave the chip as it is when nothing can be drawn; they differ in which
 * current colours they replace.
 */
#include "board/Items/Chips/ChipColors.h"

#include "engine/base/Xml.h"

#include "board/BoardSession.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/ItemColorUtils.h"
#include "board/SlotContent.h"
#include "core/Assistants/GameCore/Utils.h"

#include <pugixml.hpp>

#include <vector>

std::optional<ItemColor> ChipColors::DrawFromMask() {
    std::vector<ItemColor> colors;
    // The colours are listed per key, so one held under two keys appears twice and is drawn more
    // often.
    for (const auto& [key, value] : BoardSession::Current().colorMask())
        colors.push_back(value);
    if (colors.empty())
        return std::nullopt;
    return Tavrik::GameCore::Utils::GetRandom(colors);
}

void ChipColors::PaintUnknownFromMask(ISlotContent& chip, ItemColor current) {
    if (current != ItemColor::Unknown)
        return;
    if (const std::optional<ItemColor> drawn = DrawFromMask())
        ISlotContent::Repaint(chip, *drawn);
}

void ChipColors::PaintPhysicalOrFromMask(ISlotContent& chip, ItemColor current) {
    if (ItemColorUtils::IsPhysicalColor(current)) {
        ISlotContent::Repaint(chip, current);
        return;
    }
    // Uncolored and Universal are not physical either, so they are replaced here, while
    // PaintUnknownFromMask keeps them.
    if (const std::optional<ItemColor> drawn = DrawFromMask())
        ISlotContent::Repaint(chip, *drawn);
}

void ChipColors::Write(pugi::xml_node& element, ItemColor color) {
    // Blue, for example, is written as 2.
    element.append_attribute("color") = static_cast<int>(color);
}

void ChipColors::Read(const pugi::xml_node& element, SlotContent& entry) {
    if (const std::optional<int> number = engine::Xml::IntAttribute(element, "color"))
        entry.Item("color").ItemColor = static_cast<ItemColor>(*number);
}
