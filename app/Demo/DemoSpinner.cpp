#include "app/Demo/DemoSpinner.h"

#include "engine/Time.h"
#include "engine/Transform.h"

ENGINE_REGISTER(DemoSpinner) {}

void DemoSpinner::Update() { transform().Rotate({0.0f, 0.0f, degreesPerSecond * engine::Time::deltaTime()}); }
