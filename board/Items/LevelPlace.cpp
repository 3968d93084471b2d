/*
 * Builds the text that says where a piece comes from; the level part is left out when the session
 * has no design, and the position when the piece has no cell.
 */
#include "board/Items/LevelPlace.h"

#include "board/BoardSession.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"

#include <memory>

std::string LevelPlace::Of(const ISlotContent& piece) {
    std::string where;
    if (const std::shared_ptr<LevelDesign> design = BoardSession::Current().design()) {
        std::string number = std::to_string(design->number);
        // Pads to eight digits: 32 becomes 00000032, while a longer number stays whole.
        if (number.size() < 8)
            number.insert(0, 8 - number.size(), '0');
        where = "Levels/level_" + number + ", ";
    }
    where += piece.gameObject().GetName();
    if (const Slot* cell = piece.slot.Get())
        where += " at " + cell->position.ToString();
    return where;
}
