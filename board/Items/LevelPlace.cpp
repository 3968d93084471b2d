#include "board/Items/LevelPlace.h"

#include "engine/runtime/GameObject.h"

#include "board/BoardSession.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "board/LevelDesign.h"

#include <memory>

std::string LevelPlace::Of(const ISlotContent& content) {
    std::string where;
    if (const std::shared_ptr<LevelDesign> design = BoardSession::Current().design()) {
        std::string number = std::to_string(design->number);
        if (number.size() < 8)
            number.insert(0, 8 - number.size(), '0');
        where = "Levels/level_" + number + ", ";
    }
    where += content.gameObject().GetName();
    if (const Slot* cell = content.slot.Get())
        where += " at " + cell->position.ToString();
    return where;
}
