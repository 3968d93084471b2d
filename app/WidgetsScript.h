#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

/// The match-three screen widgets' automation: `dump widgets` with the moves counter (`moves`),
/// the lives row (`hearts`), the score bar (`scoreBar`), the score counter (`scoreCounter`), the
/// item counters (`itemCounters`), the level grid (`levelGrid`) and the booster panels
/// (`boosters`), then the sections other installers add with `AddSection`.
class WidgetsScript {
public:
    /// Builds one field of `dump widgets` from the current state; null when its widget is missing.
    using Section = std::function<nlohmann::ordered_json()>;

    static void Install();
    /// Adds the field `name` after the built-in ones, for widgets installed elsewhere. Throws std::logic_error when the
    /// name is taken.
    static void AddSection(const std::string& name, Section section);
};
