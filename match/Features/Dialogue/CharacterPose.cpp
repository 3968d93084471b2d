/*
 * Registers the pose component with `bubbleConnector` as its one data field.
 */
#include "match/Features/Dialogue/CharacterPose.h"

#include "engine/data/FieldCodec.h"

ENGINE_REGISTER(CharacterPose) { type.Field("bubbleConnector", &CharacterPose::bubbleConnector); }
