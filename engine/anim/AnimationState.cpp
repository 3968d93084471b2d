/*
 * Holds the time, speed, weight and wrap mode rules of one playing clip. Time and enable changes
 * raise a serial number, and setting the weight or toggling the state cancels a running fade.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>

namespace engine {

// A null clip is replaced by an empty one named after the state, so clipData can be dereferenced
// everywhere else.
AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> data)
    : stateName(std::move(name)), clipData(std::move(data)) {
    if (!clipData)
        clipData = std::make_shared<const AnimationClip>(stateName);
    currentSpeed = clipData->speed;
}

void AnimationState::SetTime(float seconds) {
    currentTime = seconds;
    ++serial;
}

// Not wrapped: 3 seconds into a 2 second clip gives 1.5. A clip without length gives 0.
float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0.0f ? currentTime / len : 0.0f;
}

void AnimationState::SetNormalizedTime(float value) { SetTime(value * length()); }

float AnimationState::normalizedSpeed() const {
    const float len = length();
    return len > 0.0f ? currentSpeed / len : 0.0f;
}

// Setting the current value again changes nothing, so a running fade survives it.
void AnimationState::SetEnabled(bool value) {
    if (value == isEnabled)
        return;
    isEnabled = value;
    fading = false;
    ++serial;
}

void AnimationState::SetWeight(float value) {
    currentWeight = std::max(0.0f, value);
    fading = false;
}

WrapMode AnimationState::EffectiveWrapMode() const {
    if (mode != WrapMode::Default)
        return mode;
    return clipData->wrapMode == WrapMode::Default ? WrapMode::Once : clipData->wrapMode;
}

} // namespace engine
