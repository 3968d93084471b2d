#pragma once

#include "engine/runtime/Behaviour.h"

#include <string>

/// The receiver of the events placed in piece clips.
class ChipAnimationEvent : public engine::Behaviour {
    ENGINE_OBJECT(ChipAnimationEvent, engine::Behaviour)

public:
    ChipAnimationEvent() = default;

    /// Cross-fades the object's clip player to the clip `clipName` over 0.2 s.
    void PlayAnimation(const std::string& clipName);
    /// A trap for clips still calling an event that was withdrawn: logs kDontUse and keeps the object.
    void DestroySelf();
    /// Destroys the object.
    void DestroyIt();
    /// Shoots the sound manager's effect `sound_name`.
    void SoundShot(const std::string& sound_name);

    static constexpr const char* kDontUse = "Don't use it!!!!";
};
