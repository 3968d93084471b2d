#pragma once

#include <nlohmann/json.hpp>

/// The boosters' automation: `wait-until booster=none|chosen|picking|running` and the
/// `boosters` part of `dump widgets`.
class BoostersScript {
public:
    static void Install();
    /// {current, boosterMode, picking, allowed, overlay, panels [{type, buttons [{template, item,
    /// count}]}]}.
    static nlohmann::ordered_json Dump();
};
