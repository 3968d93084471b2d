#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Graphic;
class SpriteRenderer;
} // namespace engine

/// Sways a decoration on sine waves: turn, width, height, position and opacity, each a channel
/// switched on in data, around the values the object had when its scene started.
class LinearAnimatior : public engine::Behaviour {
    ENGINE_OBJECT(LinearAnimatior, engine::Behaviour)

public:
    LinearAnimatior() = default;

    bool localTime = false; // the time grows from 0 by the frame time, else it is the clock
    bool realTime = false;  // unscaled frame time or clock
    float time = 0.0f;      // seconds

    bool rotZ = false; // degrees: offset + ampl x sin(freq x (phase + t)) + velocity x t
    float rotZampl = 0.0f, rotZfreq = 0.0f, rotZoffset = 0.0f, rotZphase = 0.0f, rotZvelocity = 0.0f;
    bool sizeX = false; // offset + ampl x sin(freq x t)
    float sizeXampl = 0.0f, sizeXfreq = 0.0f, sizeXoffset = 0.0f;
    bool sizeY = false;
    float sizeYampl = 0.0f, sizeYfreq = 0.0f, sizeYoffset = 0.0f;
    bool posX = false; // offset + ampl x sin(phase + freq x t); velocity is not read
    float posXampl = 0.0f, posXfreq = 0.0f, posXphase = 0.0f, posXoffset = 0.0f, posXvelocity = 0.0f;
    bool posY = false;
    float posYampl = 0.0f, posYfreq = 0.0f, posYphase = 0.0f, posYoffset = 0.0f, posYvelocity = 0.0f;
    bool alpha = false; // offset + ampl x sin(freq x (phase + t))
    float alphaAmpl = 0.0f, alphaFreq = 0.0f, alphaOffset = 0.0f, alphaPhase = 0.0f;

    engine::Vector3 z{0.0f, 0.0f, 0.0f};        // scratch
    engine::Ref<engine::SpriteRenderer> sprite; // the SpriteRenderer on the same object when unset
    engine::Ref<engine::Graphic> graphic;       // the Graphic on the same object when unset
    engine::Color color = engine::Color::White();

    /// Takes the offsets from the object: scale, turn, local position and the colour's alpha.
    void Start() override;
    void Update() override;

    /// Sets every switched-on channel for the time `t`.
    void Apply(float t);
};
