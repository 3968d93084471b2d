#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <string>

namespace engine {
class Text;
} // namespace engine

/// The session's score as a number that runs up to it: each frame it moves by at most the
/// real frame time x the third-star score x 0.3.
class ScoreCounter : public engine::Behaviour {
    ENGINE_OBJECT(ScoreCounter, engine::Behaviour)

public:
    static constexpr float kSpeed = 0.3f; // third-star scores per second

    ScoreCounter() = default;

    engine::Ref<engine::Text> label; // the Text on the same object when unset
    float target = 0.0f;
    float current = 0.0f;

    void Awake() override;
    /// `current` := the session's score.
    void OnEnable() override;
    /// Follows the current session; the label is "" without a session or its level.
    void Update() override;

    /// `current` moved toward `target` by at most `step`, reaching it when closer than that.
    static float Step(float current, float target, float step);
    /// `value` rounded to the nearest integer, halves to even, as text.
    static std::string Shown(float value);
};
