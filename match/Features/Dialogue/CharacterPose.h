#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"

/// One pose of a portrait: a child object of the portrait whose name is the pose's name.
class CharacterPose : public engine::Behaviour {
    ENGINE_OBJECT(CharacterPose, engine::Behaviour)

public:
    CharacterPose() = default;

    engine::Ref<engine::Transform> bubbleConnector; // where a speech bubble's arrow ends (the mouth); may be null
};
