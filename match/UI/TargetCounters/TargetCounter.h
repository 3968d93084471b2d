#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"

#include "board/IngredientId.h"
#include "board/Items/IAnimated.h"

#include <string>
#include <vector>

namespace engine {
class Text;
} // namespace engine
class ContentAnimator;
class ILevelGoal;

/// One goal's counter widget: a value label, an optional "X" label of the booster screens, an
/// icon (the child "Icon") and the clip "Complete". Goals make counters from their counter
/// template and drive them; the target panels place them.
class TargetCounter : public engine::Behaviour, public IAnimated {
    ENGINE_OBJECT(TargetCounter, engine::Behaviour)

public:
    static constexpr const char* kCompleteClip = "Complete";
    static constexpr const char* kIconChild = "Icon";
    static constexpr int kMaxFontSize = 50; // ceiling of the value label's best fit

    TargetCounter() = default;

    // --- Settings (template data) ---
    engine::Ref<engine::Text> BoosterCounter;           // the "X" label; may be null
    engine::Ref<engine::Text> counter;                  // the value label
    engine::Ref<engine::Transform> nodeTarget;          // where flying icons aim
    ::IngredientId IngredientId = ::IngredientId::None; // the ingredient shown; None for other goals
    std::vector<std::string> IngredientSprites;         // catalogue names of the ingredient icons

    // --- State ---
    engine::Ref<ContentAnimator> animator; // found when the object is made; may be null
    engine::Ref<ILevelGoal> mode;          // the goal shown; null for none
    bool complete = false;                 // set once by Complete

    /// Finds the animator and limits the value label's best fit to `kMaxFontSize`.
    void Awake() override;

    void SetGoal(ILevelGoal& goal);
    /// Sets the goal and the ingredient kind, then the icon of that kind.
    void SetGoal(ILevelGoal& goal, ::IngredientId iId);
    /// Writes `value` on the value label and "X" + `value` on the booster label (when there is
    /// one), then refreshes the ingredient icon from the counter's own kind.
    void ShowValue(const std::string& value, ::IngredientId iId = ::IngredientId::None);
    /// Marks the counter complete, hides the value label's object and plays "Complete".
    void Complete();
    /// Puts the first sprite of `IngredientSprites` whose lower-cased name contains the kind's
    /// lower-cased name on the image of the child "Icon". Nothing for `None` or when no sprite
    /// fits; a failure on the way is logged, never thrown.
    void SetupIngredientSprite(::IngredientId iId = ::IngredientId::None);

    std::vector<std::string> GetAnimationNames() const override { return {kCompleteClip}; }
};
