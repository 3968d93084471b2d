#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

namespace engine {
class Animation;
class Button;
} // namespace engine

/// The skip button shown during the end-of-level bonus: pressing it turns every move left into
/// 20 points, one per frame, and then tells the bonus to stop. Hidden when created; the rule
/// shows it when the bonus begins and hides it before the win.
class SkipBonus : public engine::Behaviour {
    ENGINE_OBJECT(SkipBonus, engine::Behaviour)

public:
    static constexpr int kPointsPerMove = 20;

    SkipBonus() = default;

    /// The most recently created one; null when none or it is gone.
    inline static engine::Ref<SkipBonus> main;

    engine::Ref<engine::Button> BtnSkip; // scene data
    engine::Ref<engine::Animation> anim; // found when created; may be null

    /// Becomes `main`, hides its object and wires the button to `OnSkipBonus`.
    void Awake() override;

    /// Activates the object and waits to the end of the frame.
    engine::Routine Show();
    /// Waits to the end of the frame, deactivates the object and makes the button pressable.
    engine::Routine Hide();
    /// Hides the panel at once with a pressable button: a level left during its bonus leaves no
    /// panel for the next one.
    void HideNow();
    /// Whether the panel's object is active.
    bool activeSelf() const;
    /// Makes the button unpressable and starts `SkipByBurningMoves`.
    void OnSkipBonus();
    /// Spends the moves left one per frame at 20 points each, then marks the rule's bonus skipped.
    engine::Routine SkipByBurningMoves();
};
