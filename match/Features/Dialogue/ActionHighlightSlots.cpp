/*
 * Lights up cells through one highlight object that all these actions share in the static
 * `highlight`. It is made at the start of a script if no live one exists, `Logic` replaces
 * whatever it shows with this action's cells, and the end of the script disposes of it if it is
 * still shown.
 */
#include "match/Features/Dialogue/ActionHighlightSlots.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"

#include "board/Items/FieldAssistant.h"
#include "core/Assistants/GameCore/Content.h"
#include "match/Features/Dialogue/SlotHighlight.h"

#include <pugixml.hpp>

engine::Ref<SlotHighlight> ActionHighlightSlots::highlight;

void ActionHighlightSlots::Serialize(pugi::xml_node& element) const {
    WriteCells(element, "slots", slots);
    WriteBool(element, "autohide", autohide);
}

std::optional<std::string> ActionHighlightSlots::Deserialize(const pugi::xml_node& element) {
    if (std::optional<std::string> problem = ReadCells(element, "slots", slots))
        return problem;
    ReadBool(element, "autohide", autohide);
    return std::nullopt;
}

void ActionHighlightSlots::OnDialogueStart() {
    // With several such actions in a script the first one makes the highlight and the others stop
    // here.
    if (highlight)
        return;
    const SlotHighlight* source = Content::GetTemplate<SlotHighlight>();
    if (!source) {
        engine::Log::Warning(
            "ActionHighlightSlots: the registry has no cell-highlight template; cells are not highlighted");
        return;
    }
    SlotHighlight* made = Content::Emit<SlotHighlight>(source);
    if (!made)
        return;
    engine::Transform& t = made->transform();
    if (FieldAssistant* field = FieldAssistant::main.Get())
        if (engine::Transform* folder = field->sceneFolder.Get())
            t.SetParent(folder, false);
    // Set after the change of parent, so these values are relative to the board's folder and
    // override those of the template.
    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
    t.SetLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetLocalScale({1.0f, 1.0f, 1.0f});
    highlight = engine::Ref<SlotHighlight>(*made);
}

engine::Routine ActionHighlightSlots::Logic() {
    // The old cells are hidden completely before new ones are shown; the highlight is then looked
    // up again, as it may have gone during the wait.
    if (SlotHighlight* shown = highlight.Get(); shown && shown->IsShown()) {
        engine::Routine hide = shown->Hide(false);
        co_yield engine::Yield(std::move(hide));
    }
    if (slots.empty())
        co_return;
    SlotHighlight* target = highlight.Get();
    if (!target)
        co_return;
    target->autohide = autohide;
    // Started on the highlight itself and not awaited, so the script moves on at once while the
    // cells are being shown.
    target->StartCoroutine(target->Show(slots));
}

void ActionHighlightSlots::OnDialogueComplete() {
    SlotHighlight* shown = highlight.Get();
    if (!shown || !shown->IsShown())
        return;
    shown->HideAndKill();
    // Dropped at once so that the next script makes a new highlight and does not pick up the one
    // being killed.
    highlight = nullptr;
}
