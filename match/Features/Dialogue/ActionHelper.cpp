/*
 * Directs the pointing hand for one step of a script, at a named scene object or over a list of
 * cells. `Logic` takes the first live hand or makes one from the template, gives it this action's
 * options and starts it. It never yields, so the script does not wait for the hand's motion.
 */
#include "match/Features/Dialogue/ActionHelper.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"

#include "board/Items/FieldAssistant.h"
#include "core/Assistants/GameCore/Content.h"

#include <pugixml.hpp>

void ActionHelper::Serialize(pugi::xml_node& element) const {
    WriteCells(element, "slots", slots);
    WriteInt(element, "looping", static_cast<int>(looping));
    WriteBool(element, "autohide", autohide);
    if (!target.empty())
        WriteText(element, "target", target);
}

std::optional<std::string> ActionHelper::Deserialize(const pugi::xml_node& element) {
    if (std::optional<std::string> problem = ReadCells(element, "slots", slots))
        return problem;
    // Read through an int so that only 0 to 2 can reach the cast to the enum; an absent attribute
    // keeps the present mode.
    int mode = static_cast<int>(looping);
    if (std::optional<std::string> problem = ReadInt(element, "looping", 0, 2, mode))
        return problem;
    looping = static_cast<DialogueHelper::LoopingMode>(mode);
    ReadBool(element, "autohide", autohide);
    ReadText(element, "target", target);
    return std::nullopt;
}

engine::Routine ActionHelper::Logic() {
    const std::vector<DialogueHelper*> hands = ILiveContent::GetAll<DialogueHelper>();
    DialogueHelper* hand = hands.empty() ? nullptr : hands.front();
    // Searched for when the action runs, not when it is read. If the object is not found, the
    // action logs it and falls back to the cells, or hides the hand when there are none.
    engine::GameObject* pointed = target.empty() ? nullptr : engine::GameObject::Find(target);
    if (!target.empty() && !pointed)
        engine::Log::Warning("ActionHelper: no active object named \"" + target + "\" to point at");
    if (slots.empty() && !pointed) {
        if (hand)
            hand->Hide();
        co_return;
    }
    if (hand) {
        hand->Hide();
    } else {
        const DialogueHelper* source = Content::GetTemplate<DialogueHelper>();
        if (!source) {
            engine::Log::Warning("ActionHelper: the registry has no pointing-hand template; the hand is not shown");
            co_return;
        }
        hand = Content::Emit<DialogueHelper>(source);
        if (!hand)
            co_return;
        // Without a board or its folder the hand is still used, only not moved under a new parent.
        if (FieldAssistant* field = FieldAssistant::main.Get())
            if (engine::Transform* folder = field->sceneFolder.Get())
                hand->transform().SetParent(folder, false);
    }
    // Set before the start below, so that a reused hand does not begin with the options of an
    // earlier action.
    hand->loopingMode = looping;
    hand->autohide = autohide;
    // The object wins when both it and cells are given.
    if (pointed)
        hand->PointAt(*pointed);
    else
        hand->Show(slots);
}

std::string ActionHelper::GetDetails() const {
    if (!target.empty())
        return "at " + target;
    return kLoopingModeTable.ToString(looping) + ": " + CellsText(slots);
}
