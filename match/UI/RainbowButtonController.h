#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <vector>

namespace engine {
class Image;
} // namespace engine

/// A button whose image walks through the hues, one step every half second of real time, and
/// stays at the last hue once it gets there.
class RainbowButtonController : public engine::Behaviour {
    ENGINE_OBJECT(RainbowButtonController, engine::Behaviour)

public:
    static constexpr float kStepSeconds = 0.5f;

    RainbowButtonController() = default;

    float oldTime = 0.0f; // real time of the last step
    int numColors = 100;
    std::vector<engine::Color> rainbowColors; // not read
    int indexTemp = 1;
    engine::Ref<engine::Image> image; // the Image on the same object when unset

    void Awake() override;
    void LateUpdate() override;

    /// The fully saturated, fully bright colour of hue index / (count - 1), clamped to 0..1.
    static engine::Color HueColor(int index, int count);
};
