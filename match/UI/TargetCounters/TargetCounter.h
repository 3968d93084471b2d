#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"

#include "board/IngredientId.h"

#include <string>

namespace engine {
class Text;
} // namespace engine

class ContentAnimator;
class ILevelGoal;

/// A goal's counter widget: a value label, an optional booster-style label ("X" + value), the
/// point flying icons aim at and a "Complete" clip. Goals make their counters and refresh them.
class TargetCounter : public engine::Behaviour {
    ENGINE_OBJECT(TargetCounter, engine::Behaviour)

public:
    TargetCounter() = default;

    engine::Ref<engine::Text> BoosterCounter;  // booster-style label; may be absent
    engine::Ref<engine::Text> counter;         // the value label
    engine::Ref<engine::Transform> nodeTarget; // where flying icons aim
    engine::Ref<ContentAnimator> animator;     // found when the object is created
    ::IngredientId IngredientId = ::IngredientId::None;
    engine::Ref<ILevelGoal> mode; // the goal shown
    bool complete = false;        // set once completed

    /// Looks up `animator`.
    void Awake() override;

    void SetGoal(ILevelGoal& goal);
    /// The value label reads `value`; the booster-style label "X" + `value`.
    void ShowValue(const std::string& value);
    /// `complete`, hides the value label and plays "Complete".
    void Complete();
};
