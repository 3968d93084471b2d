/*
 * Reports the state of the boosters as JSON and offers it as a wait subject. Dump reads the
 * assistant first, then the cells that can be picked, the overlay and the panels of each loaded
 * scene. It only reads, and it writes each key on every call, with null where the object behind it
 * is missing, so a script can compare dumps without testing for keys.
 */
#include "app/BoostersScript.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Text.h"

#include "app/ScriptRunner.h"
#include "board/Items/Slot.h"
#include "core/Assistants/PlayingMode.h"
#include "match/Features/Boosters/BoosterAssistant.h"
#include "match/Features/Boosters/BoosterButton.h"
#include "match/Features/Boosters/BoosterPanel.h"
#include "match/Features/Boosters/BoosterPick.h"
#include "match/Features/Boosters/BoosterUI.h"
#include "match/Features/Boosters/IBooster.h"
#include "match/Features/Boosters/Surprise/SurpriseBooster.h"
#include "profile/Profile/CurrentUser.h"

#include <string>
#include <vector>

using nlohmann::ordered_json;

namespace {

// Walks the scenes from their roots. The `true` includes inactive objects, so a hidden panel is
// listed as well. The pointers are for use at once, not for keeping over a frame.
std::vector<BoosterPanel*> Panels() {
    std::vector<BoosterPanel*> panels;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (BoosterPanel* panel : root->GetComponentsInChildren<BoosterPanel>(true))
                panels.push_back(panel);
    return panels;
}

// A button without a template gives three nulls. With a template but no current user only `count`
// is null, which keeps "unknown" apart from a count of 0.
ordered_json DumpButton(const BoosterButton& button) {
    const IBooster* booster = button.boosterTemplate.Get();
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    ordered_json out;
    out["template"] = booster ? ordered_json(booster->gameObject().GetName()) : ordered_json(nullptr);
    out["item"] = booster ? ordered_json(kItemIDTable.ToString(booster->itemID)) : ordered_json(nullptr);
    out["count"] = booster && user ? ordered_json(user->Item(booster->itemID)) : ordered_json(nullptr);
    return out;
}

} // namespace

ordered_json BoostersScript::Dump() {
    ordered_json out;
    const BoosterAssistant* assistant = BoosterAssistant::main.Get();
    const IBooster* running = assistant ? assistant->currentLogic.Get() : nullptr;
    out["current"] = running ? ordered_json(running->gameObject().GetName()) : ordered_json(nullptr);
    // The cast of a null pointer is null, so this line needs no test for a running booster.
    // `inner` is filled only while a surprise booster runs and has its own logic set.
    const auto* surprise = dynamic_cast<const SurpriseBooster*>(running);
    const IBooster* inner = surprise ? surprise->logic.Get() : nullptr;
    out["inner"] = inner ? ordered_json(inner->gameObject().GetName()) : ordered_json(nullptr);
    // The mode is optional: null means no assistant or no mode set.
    out["boosterMode"] = assistant && assistant->boosterMode
                             ? ordered_json(kPlayingModeTable.ToString(*assistant->boosterMode))
                             : ordered_json(nullptr);
    out["picking"] = BoosterAssistant::CurrentState() == BoosterAssistant::State::Picking;
    ordered_json allowed = ordered_json::array();
    // A reference whose slot is gone is skipped, so the list can be shorter than Allowed().
    for (const engine::Ref<Slot>& ref : BoosterPick::Allowed())
        if (const Slot* cell = ref.Get())
            allowed.push_back({cell->position.x, cell->position.y});
    out["allowed"] = std::move(allowed);
    const BoosterUI* overlay = BoosterUI::main.Get();
    // Null means there is no overlay object; false means it exists but is hidden, by itself or by
    // a parent.
    out["overlay"] = overlay ? ordered_json(overlay->gameObject().activeInHierarchy()) : ordered_json(nullptr);
    ordered_json panels = ordered_json::array();
    for (const BoosterPanel* panel : Panels()) {
        ordered_json buttons = ordered_json::array();
        for (const BoosterButton* button : panel->Buttons())
            buttons.push_back(DumpButton(*button));
        panels.push_back({{"type", kBoosterPanelTypeTable.ToString(panel->type)}, {"buttons", std::move(buttons)}});
    }
    out["panels"] = std::move(panels);
    return out;
}

void BoostersScript::Install() {
    // The subject reads the state anew on each call. Its accepted words must match what StateName
    // returns, or a script could not wait for that state.
    ScriptRunner::RegisterSubject(
        "booster", [] { return std::string(BoosterAssistant::StateName(BoosterAssistant::CurrentState())); },
        [](const std::string& value) {
            return value == "none" || value == "chosen" || value == "picking" || value == "running";
        });
}
