#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "match/SessionInfo.h"

#include <string>

namespace engine {
class Animation;
class Image;
} // namespace engine

/// A star of the radial score bar: shown once the session has reached it, and played with its
/// clip at the moment the bar announces it.
class ScoreBarStar : public engine::Behaviour {
    ENGINE_OBJECT(ScoreBarStar, engine::Behaviour)

public:
    ScoreBarStar() = default;

    bool filled = false;
    StarType starType = StarType::First;
    engine::Ref<engine::Animation> anim; // the Animation on the same object when unset; may be null
    engine::Ref<engine::Image> image;    // the Image on the same object when unset
    std::string state;                   // the clip played when the star is reached

    /// Takes the animation and image, remembers the animation's clip and listens to
    /// `ScoreBar::onStarGet` (bound to this star).
    void Awake() override;
    /// `filled` from the current session (false without one); the image shows exactly when
    /// filled; the transform is reset.
    void OnEnable() override;
    /// While active and `star` is this star's type: the image and animation are switched on and
    /// the clip plays.
    void OnStarGet(StarType star);
};
