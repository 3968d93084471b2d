/*
 * Adds a z rotation scaled by frame time, so the speed does not depend on frame rate.
 */
#include "app/Demo/DemoSpinner.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

ENGINE_REGISTER(DemoSpinner) { type.Field("degreesPerSecond", &DemoSpinner::degreesPerSecond); }

void DemoSpinner::Update() { transform().Rotate({0.0f, 0.0f, degreesPerSecond * engine::Time::deltaTime()}); }
