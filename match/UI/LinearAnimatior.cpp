/*
 * Drives a transform and a picture's opacity from sine formulas of a single time value. `Start`
 * records the resting values, `Update` chooses the time and `Apply` writes each switched-on
 * channel. Each write is computed from the resting value and not from the last frame's result, so
 * errors do not add up. `Start` has to run before `Apply`, because the offsets are 0 until then
 * and a size channel would swing around 0.
 */
#include "match/UI/LinearAnimatior.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Graphic.h"

#include <cmath>

ENGINE_REGISTER(LinearAnimatior) {
    type.Field("localTime", &LinearAnimatior::localTime)
        .Field("realTime", &LinearAnimatior::realTime)
        .Field("rotZ", &LinearAnimatior::rotZ)
        .Field("rotZampl", &LinearAnimatior::rotZampl)
        .Field("rotZfreq", &LinearAnimatior::rotZfreq)
        .Field("rotZphase", &LinearAnimatior::rotZphase)
        .Field("rotZvelocity", &LinearAnimatior::rotZvelocity)
        .Field("sizeX", &LinearAnimatior::sizeX)
        .Field("sizeXampl", &LinearAnimatior::sizeXampl)
        .Field("sizeXfreq", &LinearAnimatior::sizeXfreq)
        .Field("sizeY", &LinearAnimatior::sizeY)
        .Field("sizeYampl", &LinearAnimatior::sizeYampl)
        .Field("sizeYfreq", &LinearAnimatior::sizeYfreq)
        .Field("posX", &LinearAnimatior::posX)
        .Field("posXampl", &LinearAnimatior::posXampl)
        .Field("posXfreq", &LinearAnimatior::posXfreq)
        .Field("posXphase", &LinearAnimatior::posXphase)
        .Field("posXvelocity", &LinearAnimatior::posXvelocity)
        .Field("posY", &LinearAnimatior::posY)
        .Field("posYampl", &LinearAnimatior::posYampl)
        .Field("posYfreq", &LinearAnimatior::posYfreq)
        .Field("posYphase", &LinearAnimatior::posYphase)
        .Field("posYvelocity", &LinearAnimatior::posYvelocity)
        .Field("alpha", &LinearAnimatior::alpha)
        .Field("alphaAmpl", &LinearAnimatior::alphaAmpl)
        .Field("alphaFreq", &LinearAnimatior::alphaFreq)
        .Field("alphaPhase", &LinearAnimatior::alphaPhase)
        .Field("sprite", &LinearAnimatior::sprite)
        .Field("graphic", &LinearAnimatior::graphic);
}

void LinearAnimatior::Start() {
    if (!sprite)
        sprite = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!graphic)
        graphic = gameObject().GetComponent<engine::Graphic>();
    const engine::Transform& t = transform();
    // The offsets are not registered as data fields; this is where they get their values. A later
    // change by other code to a switched-on channel is overwritten by the next `Apply`.
    sizeXoffset = t.localScale().x;
    sizeYoffset = t.localScale().y;
    rotZoffset = t.localEulerAngles().z;
    posXoffset = t.localPosition().x;
    posYoffset = t.localPosition().y;
    // The sprite's colour wins when both pictures exist, and with neither the default white stays.
    // `Apply` later writes the one resulting alpha to both.
    if (const engine::SpriteRenderer* s = sprite.Get())
        color = s->color;
    else if (const engine::Graphic* g = graphic.Get())
        color = g->color();
    alphaOffset = color.a;
}

void LinearAnimatior::Update() {
    // Local time advances only when `Update` runs, so it resumes where it stopped. On the shared
    // clock, objects with equal frequency and phase sway in step whenever they were created.
    if (localTime)
        time += realTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    else
        time = realTime ? engine::Time::unscaledTime() : engine::Time::time();
    Apply(time);
}

void LinearAnimatior::Apply(float t) {
    engine::Transform& tr = transform();
    if (rotZ) {
        z = tr.localEulerAngles();
        // The phase is in seconds here, as it is added to the time before the frequency multiplies
        // it: phase 0.25 at frequency 2 shifts the sine by 0.5 radians. The velocity term adds a
        // steady turn on top of the sway.
        z.z = rotZoffset + rotZampl * std::sin(rotZfreq * (rotZphase + t)) + rotZvelocity * t;
        tr.SetLocalEulerAngles(z);
    }
    // Frequencies are in radians per second, so one cycle takes 2 pi / freq seconds. A resting
    // scale of 1 with amplitude 0.1 moves between 0.9 and 1.1.
    if (sizeX || sizeY) {
        engine::Vector3 size = tr.localScale();
        if (sizeX)
            size.x = sizeXoffset + sizeXampl * std::sin(sizeXfreq * t);
        if (sizeY)
            size.y = sizeYoffset + sizeYampl * std::sin(sizeYfreq * t);
        tr.SetLocalScale(size);
    }
    if (posX || posY) {
        engine::Vector3 position = tr.localPosition();
        // Unlike the turn and alpha channels, the phase is in radians and is not multiplied by the
        // frequency: phase 0.5 at frequency 2 equals a shift of 0.25 seconds.
        if (posX)
            position.x = posXoffset + posXampl * std::sin(posXphase + posXfreq * t);
        if (posY)
            position.y = posYoffset + posYampl * std::sin(posYphase + posYfreq * t);
        tr.SetLocalPosition(position);
    }
    if (alpha) {
        // The sum is passed on unclamped: a starting alpha of 0.5 with amplitude 0.5 spans 0 to 1.
        color.a = alphaOffset + alphaAmpl * std::sin(alphaFreq * (alphaPhase + t));
        if (engine::SpriteRenderer* s = sprite.Get())
            s->color.a = color.a;
        if (engine::Graphic* g = graphic.Get()) {
            // The graphic's present colour is read again so that only its alpha changes and a tint
            // set elsewhere survives.
            engine::Color c = g->color();
            c.a = color.a;
            g->SetColor(c);
        }
    }
}
