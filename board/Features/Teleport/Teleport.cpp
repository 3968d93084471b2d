/*
 * Moves chips from one cell to a linked exit cell while the board settles. Set-up finds the exit
 * from the level entry and removes the modifier when it ends up without one. After that a check in
 * each frame waits for a chip near the cell's centre and hands it to the transfer, which tests the
 * chip and the exit again because it can also be called directly. `target` links the two stages,
 * and `lastTime` spaces the checks.
 */
#include "board/Features/Teleport/Teleport.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/Items/IBlock.h"
#include "board/Items/IChip.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/LevelPlace.h"
#include "board/Items/Slot.h"
#include "board/SlotContent.h"
#include "core/Assistants/Project.h"

#include <glm/geometric.hpp>
#include <pugixml.hpp>

#include <string>

ENGINE_REGISTER(Teleport) {
    type.Field("enter", &Teleport::enter).Field("exit", &Teleport::exit).Field("delay", &Teleport::delay);
}

namespace {

float SlotOffset() {
    const Project* project = Project::main.Get();
    return project ? project->slot_offset : Project::kDefaultSlotOffset;
}

} // namespace

void Teleport::OnSetupByContentInfo(Slot& cell, SlotContent& info) {
    if (info.HasParameter(target_parameter)) {
        const Tavrik::GameCore::int2 at = info.Item(target_parameter).Coordinate;
        Slot* exitCell = Slot::HasSlot(at);
        if (!exitCell) {
            engine::Log::Warning(LevelPlace::Of(*this) + ": the target " + at.ToString() +
                                 " is no cell of the board; the teleport is removed");
        } else if (exitCell == &cell) {
            engine::Log::Warning(LevelPlace::Of(*this) +
                                 ": the target is the teleport's own cell; the teleport is removed");
        } else {
            target_postion = at;
            target = engine::Ref<Slot>(*exitCell);
            if (engine::Transform* graphic = exit.Get()) {
                graphic->SetParent(&exitCell->transform(), false);
                graphic->SetLocalPosition({0.0f, 0.0f, 0.0f});
            }
        }
    }
    // Tests the link and not the parameter, so a missing parameter and both rejected targets above
    // end here alike.
    if (!target.IsValid()) {
        cell.DetachContent(this);
        Kill();
    }
}

void Teleport::Update() {
    Slot* cell = slot.Get();
    Slot* exitCell = target.Get();
    if (!cell || !exitCell || IsKilled())
        return;
    BoardSession& session = BoardSession::Current();
    if (!session.isPlaying() || session.GetMode() != PlayingMode::Gravity)
        return;
    IChip* chip = cell->chip();
    if (!chip || exitCell->chip() || cell->block() || exitCell->block())
        return;
    const float now = engine::Time::time();
    if (now < lastTime + delay)
        return;
    // Stamped before the distance test, so a chip still on its way uses up the interval too: with
    // a delay of 0.15, a check at 1.00 puts the next at 1.15 or later.
    lastTime = now;
    const engine::Vector3 apart = chip->transform().position() - cell->transform().position();
    const float offset = SlotOffset();
    // Both sides are squared: with an offset of 1 the limit is 1/6, a distance of about 0.41 from
    // the centre.
    if (glm::dot(apart, apart) <= offset * offset / 6.0f)
        TeleportChip(*chip, *exitCell);
}

void Teleport::TeleportChip(IChip& chip, Slot& targetCell) {
    if (!chip.slot.IsValid())
        return;
    if (chip.destroyable() && chip.destroying())
        return;
    if (targetCell.chip())
        return;
    // A block that can hold chips is accepted here, while Update turns down any block on the exit.
    if (const IBlock* block = targetCell.block(); block && !block->CanItContainChip())
        return;
    targetCell.SetChip(&chip);
    chip.transform().SetPosition(targetCell.transform().position());
}

void Teleport::Serialize(pugi::xml_node& element) const {
    element.append_attribute(target_parameter) = target_postion.ToString().c_str();
}

// Only stores the coordinate; OnSetupByContentInfo looks up the cell later.
void Teleport::Deserialize(const pugi::xml_node& element, SlotContent& entry) {
    if (const pugi::xml_attribute value = element.attribute(target_parameter))
        entry.Item(target_parameter).Coordinate = Tavrik::GameCore::int2::Parse(value.as_string());
}
