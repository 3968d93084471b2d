/*
 * Offers the store's state and the links the game asked to open as `dump` kinds; each dump is
 * built anew when its callback runs.
 */
#include "app/ServicesScript.h"

#include "engine/platform/Application.h"

#include "app/Dumps.h"
#include "services/Features/Store/StoreDump.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace {

nlohmann::ordered_json DumpLinks() {
    nlohmann::ordered_json requests = nlohmann::ordered_json::array();
    for (const engine::Application::LinkRequest& request : engine::Application::linkRequests()) {
        nlohmann::ordered_json entry;
        entry["url"] = request.url;
        entry["opened"] = request.opened;
        entry["problem"] = request.problem;
        requests.push_back(std::move(entry));
    }
    nlohmann::ordered_json out;
    // The count has to be taken before the next line moves the array away, leaving `requests`
    // without its elements.
    out["count"] = requests.size();
    out["requests"] = std::move(requests);
    return out;
}

} // namespace

void ServicesScript::Install() {
    Dumps::Register("store", [] { return DumpStore(); });
    Dumps::Register("links", [] { return DumpLinks(); });
}
