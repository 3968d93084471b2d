#pragma once

#include "engine/anim/AnimationClip.h"

#include <memory>
#include <string>

namespace engine {

class Animation;

/// One clip of an `Animation` player, under the name it was added with: where the clip is
/// (time), how fast it runs, whether it plays (enabled) and how much it counts (weight).
class AnimationState {
public:
    AnimationState(std::string stateName, std::shared_ptr<const AnimationClip> clipData);

    const std::string& name() const { return stateName; }
    const AnimationClip& clip() const { return *clipData; }
    const std::shared_ptr<const AnimationClip>& clipPtr() const { return clipData; }

    /// Seconds since the start; for looping clips it keeps growing past the length.
    float time() const { return currentTime; }
    /// Moves the state to `seconds` without firing the events in between.
    void SetTime(float seconds);
    float normalizedTime() const;
    void SetNormalizedTime(float value);
    float length() const { return clipData->length(); }

    float speed() const { return currentSpeed; }
    void SetSpeed(float value) { currentSpeed = value; }
    /// Speed over length: normalized time per second.
    float normalizedSpeed() const;

    /// A playing state is enabled. Enabling one makes it play from where it is, without
    /// stopping others; disabling stops it where it is.
    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);

    float weight() const { return currentWeight; }
    void SetWeight(float value);

    /// The state's wrap mode; Default follows the clip (and a clip's Default plays once).
    WrapMode wrapMode() const { return mode; }
    void SetWrapMode(WrapMode value) { mode = value; }
    /// The mode that applies: never Default.
    WrapMode EffectiveWrapMode() const;

    /// States of one layer stop each other on Play.
    int layer = 0;

private:
    friend class Animation;

    std::string stateName;
    std::shared_ptr<const AnimationClip> clipData;
    float currentTime = 0.0f;
    float currentSpeed = 1.0f;
    float currentWeight = 1.0f;
    WrapMode mode = WrapMode::Default;
    bool isEnabled = false;

    // Fading (CrossFade): the weight moves toward `fadeTarget` by `fadeRate` per second; a
    // state faded to 0 stops.
    bool fading = false;
    float fadeTarget = 1.0f;
    float fadeRate = 0.0f;
    // Bumped by every Play, Stop, time change and enable change, so an update that fires
    // events notices when one of them changed the state under it.
    unsigned serial = 0;
    unsigned playOrder = 0; // when the state last started playing, for sampling order
    ClipSampler sampler;
};

} // namespace engine
