/*
 * Reports the serving mini-game to the automation driver as a full JSON view, a one-word phase and
 * the name of a customer who is asking for food. All of it is worked out on each call from the
 * game flow and UI singletons, and nothing is stored or changed. A missing singleton gives null or
 * "none" and no error.
 */
#include "story/Automation/ServingDumps.h"

#include "engine/runtime/GameObject.h"

#include "story/Characters/CharacterController.h"
#include "story/Controller/GameFlowManager.h"
#include "story/UI/UIManager.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace {

// Keeps the order of the queue but skips references whose character is gone, so the list can be
// shorter than the queue itself.
nlohmann::ordered_json Names(const std::vector<engine::Ref<CharacterController>>& list) {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const engine::Ref<CharacterController>& ref : list)
        if (const CharacterController* c = ref.Get())
            names.push_back(c->gameObject().GetName());
    return names;
}

} // namespace

nlohmann::ordered_json ServingDumps::DumpServing() {
    const GameFlowManager* flow = GameFlowManager::instance.Get();
    if (!flow)
        return nullptr;
    nlohmann::ordered_json out;
    out["id"] = flow->currentTimeManagementID;
    out["active"] = flow->IsTimeManagementActive;
    out["TimeManagementCustomerQuoue"] = Names(flow->TimeManagementCustomerQuoue);
    out["CustomerWaitingOrderReady"] = Names(flow->CustomerWaitingOrderReady);
    out["CustomerWithOrderServeQuoue"] = Names(flow->CustomerWithOrderServeQuoue);
    out["CustomersInTM"] = Names(flow->CustomersInTM);
    out["chefBusy"] = flow->ChefBusy;
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (const GameFlowManager::ServingRow& r : flow->ServingRows)
        results.push_back({{"row", r.row.Id},
                           {"person", r.row.Person},
                           {"result", r.result ? nlohmann::ordered_json(*r.result) : nlohmann::ordered_json()},
                           {"skipped", r.skipped}});
    out["results"] = std::move(results);
    out["rewardPopup"] = flow->TmRewardPopup;
    return out;
}

// The order of the tests decides when several hold: an open reward card gives "result" even while
// the event is still marked active, and a running event hides the start popup.
std::string ServingDumps::Phase() {
    const GameFlowManager* flow = GameFlowManager::instance.Get();
    const UIManager* ui = UIManager::instance.Get();
    if (flow && flow->TmRewardPopup)
        return "result";
    if (flow && flow->IsTimeManagementActive)
        return flow->CustomersInTM.empty() ? "seating" : "running";
    if (ui && ui->TMStartPopupShown)
        return "popup";
    return "none";
}

// Must list exactly the words `Phase` can return; a phase added there has to be added here too.
bool ServingDumps::IsPhase(const std::string& value) {
    return value == "none" || value == "popup" || value == "seating" || value == "running" || value == "result";
}

std::string ServingDumps::Demand() {
    const GameFlowManager* flow = GameFlowManager::instance.Get();
    if (!flow)
        return "none";
    for (const engine::Ref<CharacterController>& ref : flow->CustomersInTM)
        if (const CharacterController* c = ref.Get())
            if (const engine::GameObject* demand = c->FoodDemandCallout.Get(); demand && demand->activeSelf())
                return c->gameObject().GetName();
    return "none";
}
