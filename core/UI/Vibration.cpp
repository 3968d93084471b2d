/*
 * Keeps just the last positive request of a frame and passes it on as one device call that carries
 * no duration.
 */
#include "core/UI/Vibration.h"

#include "engine/data/FieldCodec.h"
#include "engine/platform/Device.h"

ENGINE_REGISTER(Vibration) { type.Field("vibrationTime", &Vibration::vibrationTime); }

void Vibration::Vibrate(std::int64_t milliseconds) {
    if (milliseconds > 0)
        vibrationTime = milliseconds;
}

void Vibration::LateUpdate() {
    if (vibrationTime <= 0)
        return;
    vibrationTime = 0;
    engine::Device::Vibrate();
}
