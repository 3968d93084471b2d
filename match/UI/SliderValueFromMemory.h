#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <string>

namespace engine {
class Slider;
} // namespace engine

/// A slider that shows a stored preference (a volume, for example) when it is shown.
class SliderValueFromMemory : public engine::Behaviour {
    ENGINE_OBJECT(SliderValueFromMemory, engine::Behaviour)

public:
    SliderValueFromMemory() = default;

    std::string key;                    // the stored preference's name
    engine::Ref<engine::Slider> slider; // the Slider on the same object when unset

    void Awake() override;
    /// The slider takes the preference as a float, 0 when it is absent.
    void OnEnable() override;
};
