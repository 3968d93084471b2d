#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <string>

namespace engine {
class Animation;
} // namespace engine

/// Starts the object's default clip at a speed and an offset; with `realTimeScale` it runs the
/// clip in real time, so it goes on while the game is paused.
class AnimationSpeed : public engine::Behaviour {
    ENGINE_OBJECT(AnimationSpeed, engine::Behaviour)

public:
    AnimationSpeed() = default;

    // --- Settings (template data) ---
    float speed = 1.0f;
    float offset = 0.0f; // fraction of the clip's length to start at
    bool realTimeScale = false;

    engine::Ref<engine::Animation> anim; // the object's clip player; null when it has none
    std::string state;                   // the default clip's name; "" when there is none

    void Start() override;
    /// With `realTimeScale`: moves the clip on by real time times `speed` and poses the object,
    /// leaving the clip player disabled so game time does not move it as well.
    void Update() override;
};
