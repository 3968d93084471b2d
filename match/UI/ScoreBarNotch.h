#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "match/SessionInfo.h"

namespace engine {
class RectTransform;
} // namespace engine

/// A mark on the radial score bar's circle at the score of one star, clockwise from the top.
class ScoreBarNotch : public engine::Behaviour {
    ENGINE_OBJECT(ScoreBarNotch, engine::Behaviour)

public:
    ScoreBarNotch() = default;

    engine::Ref<engine::RectTransform> rect; // the RectTransform on the same object when unset
    StarType star = StarType::None;

    void Awake() override;
    /// Placed from the current session's level; left where it is without one.
    void OnEnable() override;

    /// The anchored position on a circle of diameter `width` for `score` of `thirdStarScore`:
    /// (0, width / 2) turned by score / thirdStarScore x -360 degrees, times 0.95. At the top
    /// when the third-star score is 0 or less.
    static engine::Vector2 Position(int score, int thirdStarScore, float width);
};
