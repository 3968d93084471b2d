/*
 * Reports what a running tutorial shows and does, both as the "tutorial" dump and as a subject
 * that scripts can wait for. DumpTutorial collects the state from the active Dialogue and from
 * static members of the action classes and Slot; the helpers for portraits, bubble, hand and
 * highlight each build one part. Parts that do not exist come out as null, so the keys of the dump
 * stay the same. The code only reads the tutorial's state and changes none of it.
 */
#include "app/TutorialScript.h"

#include "engine/base/JsonMapper.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/SubclassTable.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"

#include "app/Dumps.h"
#include "app/ScriptRunner.h"
#include "board/Items/Slot.h"
#include "core/Assistants/GameCore/int2.h"
#include "match/Features/Dialogue/ActionCharacter.h"
#include "match/Features/Dialogue/ActionHighlightSlots.h"
#include "match/Features/Dialogue/ActionInfo.h"
#include "match/Features/Dialogue/ActionSay.h"
#include "match/Features/Dialogue/ActionSettings.h"
#include "match/Features/Dialogue/Character.h"
#include "match/Features/Dialogue/CharacterPose.h"
#include "match/Features/Dialogue/Dialogue.h"
#include "match/Features/Dialogue/DialogueHelper.h"
#include "match/Features/Dialogue/SlotHighlight.h"
#include "match/Features/Dialogue/SpeechBubble.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

using nlohmann::ordered_json;
using Tavrik::GameCore::int2;

namespace {

// Each cell becomes a pair, so {3, 4} is written as [3,4]. The list starts as an explicit array
// because a default json value would print an empty input as null instead of [].
ordered_json Cells(const std::vector<int2>& cells) {
    ordered_json list = ordered_json::array();
    for (const int2& cell : cells)
        list.push_back({cell.x, cell.y});
    return list;
}

// A Dialogue can be active without running, and that case gives null here. Callers can therefore
// treat "no dialogue" and "not running" alike.
const Dialogue* Running() {
    const Dialogue* dialogue = Dialogue::active.Get();
    return dialogue && dialogue->running ? dialogue : nullptr;
}

ordered_json Portraits() {
    ordered_json out = ordered_json::object();
    // Both corners are written even when nobody stands there; "current" and "pose" are then null
    // and "shown" is false.
    for (const ActionCharacter::Corner corner : {ActionCharacter::Corner::Left, ActionCharacter::Corner::Right}) {
        const Character* shown = ActionCharacter::Current(corner);
        const CharacterPose* pose = shown ? shown->currentPose.Get() : nullptr;
        ordered_json created = ordered_json::array();
        // The comparison serves as the index: false is 0 for the left corner, true is 1 for the
        // right. "created" names the portraits that exist in that corner, whether or not they are
        // the current one.
        if (ActionCharacter::characters)
            for (const auto& [name, portrait] :
                 (*ActionCharacter::characters)[corner == ActionCharacter::Corner::Right])
                if (portrait)
                    created.push_back(name);
        out[ActionCharacter::CornerName(corner)] = {
            {"current", shown ? ordered_json(shown->gameObject().GetName()) : ordered_json(nullptr)},
            {"pose", pose ? ordered_json(pose->gameObject().GetName()) : ordered_json(nullptr)},
            {"shown", shown && shown->gameObject().activeInHierarchy()},
            {"created", std::move(created)}};
    }
    return out;
}

ordered_json Bubble() {
    const SpeechBubble* bubble = ActionSay::bubble.Get();
    if (!bubble)
        return nullptr;
    // "waiting" needs all of it at once: the bubble visible, not clicked yet, and a click handler
    // whose own object is switched on. A visible bubble without an active handler is reported as
    // shown but not waiting.
    const bool shown = bubble->gameObject().activeInHierarchy();
    const engine::Button* click = bubble->clickHandler.Get();
    return {{"shown", shown},
            {"text", bubble->text()},
            {"arrow", bubble->arrowShown()},
            {"waiting", shown && !bubble->clicked && click && click->gameObject().activeSelf()}};
}

ordered_json Hand() {
    const std::vector<DialogueHelper*> hands = ILiveContent::GetAll<DialogueHelper>();
    // Only the first hand found is described.
    const DialogueHelper* hand = hands.empty() ? nullptr : hands.front();
    if (!hand)
        return nullptr;
    const engine::Vector3 at = hand->transform().position();
    ordered_json cell = nullptr;
    // Finds the cell under the hand by comparing positions with every slot. With the hand on the
    // slot keyed {2, 5}, "at" becomes [2,5]; while it is between slots nothing matches and "at"
    // stays null.
    for (const auto& [position, slotRef] : Slot::all)
        if (const Slot* slot = slotRef.Get(); slot && slot->transform().position() == at)
            cell = {position.x, position.y};
    return {{"shown", hand->shown()},
            {"cells", Cells(hand->slots)},
            {"looping", kLoopingModeTable.ToString(hand->loopingMode)},
            {"autohide", hand->autohide},
            {"position", {engine::JsonMapper::FloatAsJsonNumber(at.x), engine::JsonMapper::FloatAsJsonNumber(at.y)}},
            {"at", std::move(cell)},
            {"target", hand->pointTarget ? ordered_json(hand->pointTarget->GetName()) : ordered_json(nullptr)}};
}

ordered_json Highlight() {
    const SlotHighlight* highlight = ActionHighlightSlots::highlight.Get();
    if (!highlight)
        return nullptr;
    return {{"shown", highlight->IsShown()}, {"cells", Cells(highlight->cells())}, {"autohide", highlight->autohide}};
}

ordered_json DumpTutorial() {
    const Dialogue* dialogue = Running();
    const ActionInfo* action = dialogue ? dialogue->CurrentAction() : nullptr;
    ordered_json out;
    out["running"] = dialogue != nullptr;
    // -1 stands for no running script, as 0 would be a possible index.
    out["index"] = dialogue ? dialogue->index : -1;
    out["action"] = action ? ordered_json(action->name()) : ordered_json(nullptr);
    ordered_json names = ordered_json::array();
    // Reads the active dialogue directly instead of through Running(), so the actions of a script
    // that is set but not running are listed too. Without a script the list is empty, not null.
    if (const Dialogue* any = Dialogue::active.Get(); any && any->scriptSet)
        for (const std::shared_ptr<ActionInfo>& each : any->actions)
            names.push_back(each->name());
    out["actions"] = std::move(names);
    out["keyPath"] = ActionSettings::KeyPath ? ordered_json(*ActionSettings::KeyPath) : ordered_json(nullptr);
    // Null means that no set of interactive slots is in force, while [] means that there is one
    // and it is empty.
    out["interactive"] = Slot::interactive ? Cells(*Slot::interactive) : ordered_json(nullptr);
    out["portraits"] = Portraits();
    out["bubble"] = Bubble();
    out["hand"] = Hand();
    out["highlight"] = Highlight();
    return out;
}

} // namespace

// Gives the value behind the "tutorial" subject. The empty string is kept apart from "none" so
// that a script still playing its clips is not taken for a finished one.
std::string TutorialScript::RunningAction() {
    const Dialogue* dialogue = Running();
    if (!dialogue)
        return "none";
    // While the script's own "Show" and "Hide" clips play no action runs, yet the script does.
    const ActionInfo* action = dialogue->CurrentAction();
    return action ? action->name() : std::string();
}

void TutorialScript::Install() {
    Dumps::Register("tutorial", [] { return DumpTutorial(); });
    // The check accepts "none" and the display names of the registered action types. Each type
    // name goes through GetName first, because RunningAction reports display names and the two
    // must be comparable.
    ScriptRunner::RegisterSubject("tutorial", &TutorialScript::RunningAction, [](const std::string& value) {
        if (value == "none")
            return true;
        for (const auto& entry : ActionInfo::types().Entries())
            if (ActionInfo::GetName(entry.name) == value)
                return true;
        return false;
    });
}
