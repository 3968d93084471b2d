#include "app/Demo/SampleSpinner.h"

#include "engine/FieldCodec.h"
#include "engine/Time.h"

ENGINE_REGISTER(SampleSpinner) {
    type.Field("degreesPerSecond", &SampleSpinner::degreesPerSecond)
        .Field("axis", &SampleSpinner::axis)
        .Field("color", &SampleSpinner::color)
        .Field("pivot", &SampleSpinner::pivot)
        .Field("spawns", &SampleSpinner::spawns);
}

void SampleSpinner::Update() { transform().Rotate(axis * (degreesPerSecond * engine::Time::deltaTime())); }
