/*
 * Registers GoalTestRule so that prefab JSON can name it as a component type.
 */
#include "engine/data/FieldCodec.h"

#include "match/GoalFixture.h"

ENGINE_REGISTER(GoalTestRule) {}
