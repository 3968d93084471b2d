#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <functional>
#include <vector>

class IMultipleUseBooster;
class Slot;

/// The cell pick shared by the pick boosters: the allowed cells lit, the input controller in
/// click mode reporting taps to the booster, a check every 0.1 s until the booster has an
/// allowed pick or was cancelled; taps on other cells are stored by the booster and ignored.
class BoosterPick {
public:
    using Cells = std::vector<engine::Ref<Slot>>;

    /// Holds the controller in click mode with `onClick` on its cell taps while it lives; back
    /// in its regular mode, with no tap handler, when it goes (also when the routine holding it
    /// is stopped, so a removed board never leaves the controller taking picks).
    class ClickMode {
    public:
        explicit ClickMode(std::function<void(Slot*)> onClick);
        ClickMode(const ClickMode&) = delete;
        ClickMode& operator=(const ClickMode&) = delete;
        ~ClickMode();
        /// Replaces the tap handler.
        void SetHandler(std::function<void(Slot*)> onClick);
    };

    /// Runs until `picked` is in `allowed` or `booster` is cancelled (or gone), checking every
    /// 0.1 s. The caller holds the click mode and lights the cells.
    static engine::Routine WaitForPick(engine::Ref<IMultipleUseBooster> booster, Cells allowed,
                                       std::function<Slot*()> picked);
    /// The whole common pick: lights `allowed`, click mode with `onClick`, waits as
    /// `WaitForPick`, then regular mode and the cells unlit.
    static engine::Routine Pick(engine::Ref<IMultipleUseBooster> booster, Cells allowed,
                                std::function<void(Slot*)> onClick, std::function<Slot*()> picked);

    /// The cells the pick now waiting accepts; empty while no pick waits.
    static const Cells& Allowed() { return allowedNow; }

    static bool Contains(const Cells& cells, const Slot* cell);
    static void Highlight(const Cells& cells);
    static void Unlight(const Cells& cells);
    /// The active cells that pass `condition`, in board order.
    static Cells ActiveCells(const std::function<bool(Slot&)>& condition);

private:
    inline static Cells allowedNow;
};
