#pragma once

#include "engine/runtime/Behaviour.h"

#include <vector>

class TargetCounter;

/// The in-game goal panel: filled with the running session's counters whenever it is enabled;
/// the goals keep those counters up to date. A booster panel shows the "X" labels instead of the
/// value labels.
class TargetPanel : public engine::Behaviour {
    ENGINE_OBJECT(TargetPanel, engine::Behaviour)

public:
    TargetPanel() = default;

    bool isBoosterPanel = false; // show the booster-style labels (template data)

    /// Rebuilds the panel: every child goes, then the counters of `EmitCounters` come under it.
    /// A counter that is already complete is kept under the panel but inactive, so a flight aimed
    /// at it still has a target.
    void OnEnable() override;

    /// The current session's counters: each goal's new counters, registered with their goal and
    /// filled in. Empty without a session. Valid for the current call.
    virtual std::vector<TargetCounter*> EmitCounters();

    /// The value label's colour on a normal panel.
    static constexpr float kLabelRed = 148.0f / 255.0f;
    static constexpr float kLabelGreen = 70.0f / 255.0f;
    static constexpr float kLabelBlue = 50.0f / 255.0f;

protected:
    void Fill();
    void Place(TargetCounter& counter);
};
