#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "match/SessionInfo.h"

namespace engine {
class Animation;
class GameObject;
} // namespace engine

class LevelDesign;

/// A star display of three objects, each shown once its star is reached: by the running
/// session's score (`fromCurrentScore`) or by the best score saved for the selected level.
class ScoreStar : public engine::Behaviour {
    ENGINE_OBJECT(ScoreStar, engine::Behaviour)

public:
    ScoreStar() = default;

    engine::Ref<engine::Animation> anim; // enabled only while filled; may be null
    bool filled = false;
    StarType starType = StarType::First;
    bool fromCurrentScore = true;
    engine::Ref<engine::GameObject> star1; // shown once the first star is reached; may be null
    engine::Ref<engine::GameObject> star2;
    engine::Ref<engine::GameObject> star3;

    void OnEnable() override;

    /// Whether a star of type `type` is reached: the session's score against its level copy's
    /// star score, or (without `fromCurrentScore`) the profile's best score on the selected
    /// level against that level's star score. False when that session, level or profile is
    /// missing.
    static bool IsFilled(StarType type, bool fromCurrentScore);
    /// The star score of `type` in `level`; 0 for a type outside First..Third.
    static int Threshold(const LevelDesign& level, StarType type);
};
