#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include "match/SessionInfo.h"

namespace engine {
class Image;
} // namespace engine

/// The radial score bar of the match-three screen: its filled image shows the session's score
/// against the level's third-star score, and each newly reached star is announced on
/// `onStarGet` for the bar's stars.
class ScoreBar : public engine::Behaviour {
    ENGINE_OBJECT(ScoreBar, engine::Behaviour)

public:
    ScoreBar() = default;

    /// Raised with the session's star when the session reaches a new one. Listeners added with
    /// an owner are skipped once it is destroyed.
    inline static engine::Event<StarType> onStarGet;

    float current = 0.0f;             // stars already announced
    engine::Ref<engine::Image> image; // the filled image; the Image on the same object when unset

    void Awake() override;
    /// With a session manager and a current session: `current` := the session's star count.
    void OnEnable() override;
    /// Fills the image from the current session (empty without one or without its level) and
    /// announces a new star.
    void Update() override;

    /// score / thirdStarScore; 1 (full) when the third-star score is 0 or less.
    static float Fill(int score, int thirdStarScore);
};
