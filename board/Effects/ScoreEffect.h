#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Ref.h"

#include "board/Effects/AnimationEffect.h"
#include "board/ItemColor.h"

#include <string>

namespace engine {
class TextMesh;
} // namespace engine

/// The floating score number: a label that rises and fades on the clip "Effect".
class ScoreEffect : public AnimationEffect {
    ENGINE_OBJECT(ScoreEffect, AnimationEffect)

public:
    ScoreEffect() = default;

    engine::Ref<engine::TextMesh> label; // template data; null: the score is not written anywhere

    /// The default score template: the first `ScoreEffect` template of the registry, looked up on
    /// first need and again once the template it named is gone. Weak.
    static engine::Ref<ScoreEffect> mainReference;

    /// `Emit` with the score as a decimal number, only when `score` is above 0.
    static void ShowScore(const engine::Vector3& position, int score, ItemColor color, float scale,
                          const ScoreEffect* reference = nullptr);
    /// A label copied from `reference` (`mainReference` when null) at `position` under the
    /// board, scaled, painted in `color` when it is a real colour, showing `score`, and played;
    /// null when there is no score template.
    static ScoreEffect* Emit(const engine::Vector3& position, const std::string& score, ItemColor color, float scale,
                             const ScoreEffect* reference = nullptr);

    void SetScore(const std::string& score);
};
