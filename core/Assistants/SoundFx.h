#pragma once

#include "engine/runtime/Behaviour.h"

#include <string>

/// Plays one named effect through `AudioAssistant::Shot`; animations and controls call `Play`.
class SoundFx : public engine::Behaviour {
    ENGINE_OBJECT(SoundFx, engine::Behaviour)

public:
    SoundFx() = default;

    std::string ClipName; // the effect's full name ("Main/Coin")

    void Play();
};
