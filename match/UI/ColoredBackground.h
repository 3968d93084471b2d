#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Image;
} // namespace engine

/// The match-three screen's background tint: the chain rule colours it after the chain being
/// drawn and empties it when the chain ends. Each change fades over `delay` seconds of real
/// time.
class ColoredBackground : public engine::Behaviour {
    ENGINE_OBJECT(ColoredBackground, engine::Behaviour)

public:
    ColoredBackground() = default;

    /// The last background created; null once it is destroyed.
    inline static engine::Ref<ColoredBackground> main;

    engine::Ref<engine::Image> image; // the Image on the same object when unset
    engine::Color emptyColor = engine::Color::White();
    float delay = 0.3f; // seconds of real time per change
    engine::Color currentColor = engine::Color::White();
    engine::Color targetColor = engine::Color::White();
    float actionTime = 0.0f; // real time of the last change

    /// Takes the image and becomes `main`.
    void Awake() override;
    void Update() override;

    /// Fades from the image's colour to `emptyColor` + (color - `emptyColor`) x power, power
    /// clamped to 0..1.
    void SetTargetColor(engine::Color color, float power);
    /// Fades back to `emptyColor`.
    void SetEmpty();
    /// The colour `elapsed` seconds into a change (`from` at 0, `to` from `delay` on).
    static engine::Color ColorAt(engine::Color from, engine::Color to, float elapsed, float delay);
};
