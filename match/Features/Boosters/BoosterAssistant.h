#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"
#include "core/Assistants/PlayingMode.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IBooster;

/// Runs the booster the player chose: the level rule hands the chosen template to `Run` in its
/// `Booster` mode. While a booster runs, `boosterMode` (when set) is the mode the rule reports.
class BoosterAssistant : public SingletonAssistant<BoosterAssistant> {
    ENGINE_OBJECT(BoosterAssistant, engine::Behaviour)

public:
    BoosterAssistant() = default;

    /// Where a booster is, for the automation driver.
    enum class State { None, Chosen, Picking, Running };

    std::optional<PlayingMode> boosterMode; // reported by the rule in `Booster` mode while set
    engine::Ref<IBooster> currentLogic;     // the booster object now running; null when none

    /// One use of `boosterTemplate`. With a count of 0 or less it asks for the page "Store" and
    /// ends. Otherwise: "Booster Started", a live copy under the board's folder, the overlay,
    /// the booster's logic; then, unless the booster says the run spends nothing (a cancelled
    /// pick), "Booster Used", the item spent,
    /// the profile written and every counter refreshed; then the overlay hides.
    engine::Routine Run(engine::Ref<IBooster> boosterTemplate);
    /// Cancels a running pick booster; with `HideUI`, also hides an active overlay.
    void Cancel(bool HideUI);

    /// The phrase keys of every booster template, in template order.
    static std::vector<std::string> RequriedLocalizationKeys();
    /// The state of the current scene's boosters: running (picking while the board takes cell
    /// picks), chosen (the session holds a booster not yet run) or none.
    static State CurrentState();
    static std::string_view StateName(State state);

    static constexpr const char* kStorePage = "Store";

private:
    static engine::Routine RunRoutine(engine::Ref<BoosterAssistant> self, engine::Ref<IBooster> boosterTemplate);
};
