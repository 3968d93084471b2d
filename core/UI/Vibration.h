#pragma once

#include "core/Assistants/GameCore/SingletonAssistant.h"

#include <cstdint>

/// The vibration service. `Vibrate(milliseconds)` records a request as the pending duration;
/// after the frame's other updates the pending request is handed to the device's vibrator and
/// cleared. This engine's device has no vibrator (it only logs), so nothing ever shakes.
class Vibration : public SingletonAssistant<Vibration> {
    ENGINE_OBJECT(Vibration, engine::Behaviour)

public:
    Vibration() = default;

    /// The pending duration in milliseconds; 0 when nothing waits.
    std::int64_t vibrationTime = 0;

    /// Requests a vibration; a duration of 0 or less asks for nothing.
    void Vibrate(std::int64_t milliseconds);

    void LateUpdate() override;
};
