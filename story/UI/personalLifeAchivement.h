#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

/// A sticker of the personal-life board that slides to `target` on its own, in x and y at
/// `speed` units per second of game time, with z kept at 0.
class personalLifeAchivement : public engine::Behaviour {
    ENGINE_OBJECT(personalLifeAchivement, engine::Behaviour)

public:
    personalLifeAchivement() = default;

    engine::Ref<engine::GameObject> target;  // where to move; null: stays
    float speed = 700.0f;                    // units per second
    engine::Ref<engine::RectTransform> rect; // own screen rectangle, taken at Start

    void Start() override;
    void Update() override;
};
