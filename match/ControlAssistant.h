#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <functional>

namespace engine {
class Camera;
} // namespace engine

class LevelRule;
class Slot;

/// Turns the mouse (desktop) or the first touch (phones) into the per-frame pointer state the
/// rules read, or into cell clicks for boosters. Input reaches the rule only while the game runs
/// (time scale not 0) and a session plays, and only once that has held for 0.2 s.
class ControlAssistant : public engine::Behaviour {
    ENGINE_OBJECT(ControlAssistant, engine::Behaviour)

public:
    enum class ControlMode : int {
        Regular = 0,   // pointer state goes to the rule
        Click = 1,     // a press on a cell calls `onClick`
        Autopilot = 2, // no input is delivered
    };

    ControlAssistant() = default;

    /// The most recently created one; null when none or it is gone.
    inline static engine::Ref<ControlAssistant> main;
    static constexpr float kControlDelay = 0.2f;

    engine::Ref<engine::Camera> controlCamera; // turns screen points into world points (scene data)
    bool isMobilePlatform = false;
    std::function<bool()> isBegan;
    std::function<bool()> isPress;
    std::function<engine::Vector2()> getPoint;
    ControlMode currentMode = ControlMode::Regular;
    std::function<void(Slot*)> onClick = [](Slot*) {};

    /// Becomes `main` and picks the input functions of the platform.
    void Awake() override;

    static bool IsOverUI();
    /// The time scale is not 0, a session is current and it plays.
    static bool IsControl();
    /// The input routine of a rule, started by `LevelRule::Run`.
    static engine::Routine ControlRoutine(engine::Ref<LevelRule> rule);
    void ClickControl();
    /// The cell under the pointer; null when none.
    Slot* GetSlotFromTouch() const;
    void ChangeMode(ControlMode mode) { currentMode = mode; }
    ControlMode GetMode() const { return currentMode; }
    /// True from the moment input reaches the rule until control is lost.
    bool delivering() const { return isDelivering; }

private:
    engine::Vector2 ToWorld(engine::Vector2 screen) const;
    static Slot* SlotAt(engine::Vector2 world);
    bool isDelivering = false;
};
