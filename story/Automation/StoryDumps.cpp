/*
 * Describes the story's progress and screens to the automation driver, as one large JSON document
 * or as a single state word. `DumpStory` collects the quest, task, panels, placed items and
 * running players, and takes the serving part from `ServingDumps`. `State` boils the same
 * singletons down to the one thing a script can do next. Either singleton may be missing: the dump
 * then fills the fields concerned with null, false, 0 or empty lists, and `State` answers "none".
 */
#include "story/Automation/StoryDumps.h"

#include "engine/anim/Animator.h"
#include "engine/base/JsonMapper.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"

#include "story/Automation/ServingDumps.h"
#include "story/Controller/GameFlowManager.h"
#include "story/Items/TaskItemUpgration.h"
#include "story/UI/TaskItemUI.h"
#include "story/UI/UIManager.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

// Lets `Panels` ask the same question of a reference to an object or to a component on one.
template <class T>
bool Shown(const engine::Ref<T>& ref) {
    const T* target = ref.Get();
    // The choice is made at compile time, so the branch that calls `gameObject()` is instantiated
    // just for component types. Both branches end in the pointer overload above, where null counts
    // as not shown.
    if constexpr (std::is_same_v<T, engine::GameObject>)
        return Shown(target);
    else
        return target && Shown(&target->gameObject());
}

// The flags come from the objects really active in the scene, not from the UI manager's own flags,
// which `State` uses for some popups. An unset reference gives false.
nlohmann::ordered_json Panels(const UIManager& ui) {
    nlohmann::ordered_json p;
    p["topBar"] = Shown(ui.TopBar);
    p["bottomBar"] = Shown(ui.BottomBar);
    p["taskPanel"] = Shown(ui.TaskPanel);
    p["dialoguePanel"] = Shown(ui.DialoguePanel);
    p["star"] = Shown(ui.StarAnimation);
    p["optionPopup"] = Shown(ui.OptionSelectionPopup);
    p["outOfCoins"] = Shown(ui.OutOfCoinsUIPopup);
    p["loader"] = Shown(ui.Loader);
    p["completion"] = Shown(ui.CompletionPopup);
    p["nameEntry"] = Shown(ui.EnterNamePopUp);
    p["bamMeterButton"] = Shown(ui.BamMeterBtn);
    p["bamMeterScreen"] = Shown(ui.BamMeterDetailUI);
    p["personalLifePopup"] = Shown(ui.PersonalLifeUIPopup);
    p["stickerBoard"] = Shown(ui.PersonalLifeUIStickerBoard);
    p["tmStartPopup"] = Shown(ui.TMStartPopup);
    p["interval"] = Shown(ui.IntervalUI);
    p["curtain"] = Shown(ui.CutSceneBlack);
    p["areaRenovated"] = Shown(ui.areaRenovate);
    p["newAreaUnlocked"] = Shown(ui.NewAreaUnlock);
    p["tmResult"] = Shown(ui.TmCompletionCard);
    return p;
}

nlohmann::ordered_json ColorJson(const engine::Color& c) {
    using engine::JsonMapper;
    // The order is red, green, blue, alpha.
    return nlohmann::ordered_json::array({JsonMapper::FloatAsJsonNumber(c.r), JsonMapper::FloatAsJsonNumber(c.g),
                                          JsonMapper::FloatAsJsonNumber(c.b), JsonMapper::FloatAsJsonNumber(c.a)});
}

nlohmann::ordered_json Item(TaskItemUpgration& item) {
    nlohmann::ordered_json o;
    engine::GameObject& go = item.gameObject();
    o["object"] = go.GetName();
    o["id"] = item.id;
    o["questId"] = item.QuestID;
    o["itemType"] = item.itemType == TaskItemUpgration::ItemType::Repair ? "Repair" : "Change";
    o["extraOption"] = item.ExtraOption;
    o["optionIndex"] = item.OptionIndex();
    // Lists the names of the direct children, in child order; deeper objects don't appear.
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < go.ChildCount(); ++i)
        children.push_back(go.GetChild(i).GetName());
    o["children"] = std::move(children);
    nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
    // Just the keys are written; the values of the map stay out of the dump.
    for (const auto& entry : item.OptionBundles)
        bundles.push_back(entry.first);
    o["bundles"] = std::move(bundles);
    // The child count is tested first because `GetChild(0)` needs a child to exist. The renderer
    // may sit on the first child or deeper below it; when there is none, "tint" is null.
    const engine::SpriteRenderer* sprite =
        go.ChildCount() > 0 ? go.GetChild(0).GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
    o["tint"] = sprite ? ColorJson(sprite->color) : nlohmann::ordered_json();
    return o;
}

/// A row of the task panel whose do-it button can be pressed now.
bool TaskButtonReady(const UIManager& ui) {
    const engine::GameObject* panel = ui.TaskPanel.Get();
    // A hidden panel ends the search at once, so buttons on rows of a closed panel never count as
    // ready.
    if (!Shown(panel))
        return false;
    for (TaskItemUI* row : panel->GetComponentsInChildren<TaskItemUI>())
        if (const engine::Button* button = row->DoItBtn.Get(); button && button->IsInteractable())
            return true;
    return false;
}

} // namespace

nlohmann::ordered_json StoryDumps::DumpStory() {
    nlohmann::ordered_json out;
    GameFlowManager* flow = GameFlowManager::instance.Get();
    UIManager* ui = UIManager::instance.Get();
    out["loaded"] = flow && flow->ZLTGameData != nullptr;
    // An empty load error is written as null, so a script can test for null instead of comparing
    // text.
    out["problem"] =
        flow && !flow->loadProblem.empty() ? nlohmann::ordered_json(flow->loadProblem) : nlohmann::ordered_json();
    out["idle"] = flow && flow->GameIdeling;
    // A static call, so the coins are reported even when there is no flow object.
    out["coins"] = GameFlowManager::GetCointCount();
    const std::optional<ZLTData::QuestItem> quest = flow ? flow->GetCurrentQuest() : std::nullopt;
    if (quest) {
        nlohmann::ordered_json q;
        q["id"] = quest->Id;
        q["order"] = quest->Order;
        // `quest` can hold a value only if `flow` was there to supply it, so `flow` needs no test
        // of its own here.
        q["progress"] = engine::JsonMapper::FloatAsJsonNumber(flow->QuestProgress(*quest));
        out["quest"] = std::move(q);
    } else {
        out["quest"] = nullptr;
    }
    const std::optional<ZLTData::Final::Task> task = flow ? flow->GetQuestCurrentTask() : std::nullopt;
    if (task) {
        nlohmann::ordered_json t;
        t["id"] = task->Id;
        t["order"] = task->Order;
        // A task without a price gives null, which differs from a price of 0.
        t["price"] = task->Price ? nlohmann::ordered_json(task->Price->Value) : nlohmann::ordered_json();
        t["description"] = task->Description;
        t["extraInfo"] = task->ExtraInfo;
        t["taskParameters"] = task->TaskParameters;
        out["task"] = std::move(t);
    } else {
        out["task"] = nullptr;
    }
    out["completed"] = GameFlowManager::IsStoryCompleted();
    out["panels"] = ui ? Panels(*ui) : nlohmann::ordered_json();
    out["selectedIndex"] = ui ? ui->selectedIndex : 0;
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    // Works on a copy of the static list, so the loop's iterators stay valid even if the list
    // itself changes meanwhile. References to items that are gone are skipped.
    const std::vector<engine::Ref<TaskItemUpgration>> all = TaskItemUpgration::AllItemsInGame;
    for (const engine::Ref<TaskItemUpgration>& ref : all)
        if (TaskItemUpgration* item = ref.Get())
            items.push_back(Item(*item));
    out["items"] = std::move(items);
    nlohmann::ordered_json players = nlohmann::ordered_json::array();
    if (flow)
        for (const GameFlowManager::PlayerRun& run : flow->RunningPlayers()) {
            nlohmann::ordered_json entry{{"kind", run.kind}, {"id", run.id}, {"lastReport", run.lastReport}};
            // Just cutscenes carry the two command fields, so a reader must check "kind" first. A
            // negative index means there is no current command, and "command" is then null.
            if (run.kind == "cutscene") {
                entry["commandIndex"] = run.commandIndex;
                entry["command"] =
                    run.commandIndex < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(run.command);
            }
            players.push_back(std::move(entry));
        }
    out["players"] = std::move(players);
    // Null inside the story dump when there is no flow object, as `DumpServing` decides.
    out["serving"] = ServingDumps::DumpServing();
    return out;
}

// The first match wins, so the order is part of the meaning. Popups come before the task row
// because they can be open at the same time as the panel: with the out-of-coins popup shown over a
// pressable row, the answer is "out-of-coins".
std::string StoryDumps::State() {
    const GameFlowManager* flow = GameFlowManager::instance.Get();
    const UIManager* ui = UIManager::instance.Get();
    if (!flow || !ui || !flow->ZLTGameData)
        return "none";
    if (Shown(ui->OutOfCoinsUIPopup))
        return "out-of-coins";
    if (ui->OptionSelectionUIActive)
        return "options";
    if (ui->EnterNamePopupShown)
        return "name-entry";
    if (TaskButtonReady(*ui))
        return "task";
    // Has to come before the plain idle test: a completed story is idle as well, and in the other
    // order "completed" would never be returned.
    if (GameFlowManager::IsStoryCompleted() && flow->GameIdeling)
        return "completed";
    if (flow->GameIdeling)
        return "idle";
    return "busy";
}

// Keep this in step with the words `State` returns, or a valid state would be refused.
bool StoryDumps::IsState(const std::string& value) {
    return value == "none" || value == "busy" || value == "task" || value == "options" || value == "out-of-coins" ||
           value == "name-entry" || value == "idle" || value == "completed";
}
