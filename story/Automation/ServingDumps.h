#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

/// The automation driver's views of the serving mini-game, read from the current state.
class ServingDumps {
public:
    /// The `serving` part of `dump story`: {"id" (the running or last event, "" before any),
    /// "active", the queues "TimeManagementCustomerQuoue", "CustomerWaitingOrderReady",
    /// "CustomerWithOrderServeQuoue" and "CustomersInTM" (customer names, front first), "chefBusy",
    /// "results" (per row of the event: "row" (its Id), "person", "result" (null until the order
    /// ended), "skipped"), "rewardPopup"}; null without a story controller.
    static nlohmann::ordered_json DumpServing();
    /// "none" (no event runs), "popup" (the start popup is open), "seating" (no customer is ready
    /// yet), "running" or "result" (the result card is waiting for its button).
    static std::string Phase();
    static bool IsPhase(const std::string& value);
    /// The name of the first ready customer who shows its demand callout; "none" when none.
    static std::string Demand();
};
