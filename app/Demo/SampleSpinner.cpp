/*
 * Turns an object about an axis given by data, at a speed independent of frame rate.
 */
#include "app/Demo/SampleSpinner.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Time.h"

ENGINE_REGISTER(SampleSpinner) {
    type.Field("degreesPerSecond", &SampleSpinner::degreesPerSecond)
        .Field("axis", &SampleSpinner::axis)
        .Field("color", &SampleSpinner::color)
        .Field("pivot", &SampleSpinner::pivot)
        .Field("spawns", &SampleSpinner::spawns);
}

// The axis is not normalised here, so its length scales the speed.
void SampleSpinner::Update() { transform().Rotate(axis * (degreesPerSecond * engine::Time::deltaTime())); }
