/*
 * Moves the object in a straight line towards its target, one step a frame, and lands exactly on
 * it instead of overshooting. The target is looked up again in each update, so one that moves is
 * followed and one that is gone stops the motion.
 */
#include "story/UI/personalLifeAchivement.h"

#include "engine/base/Math.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER(personalLifeAchivement) {
    type.Field("target", &personalLifeAchivement::target).Field("speed", &personalLifeAchivement::speed);
}

void personalLifeAchivement::Start() {
    rect = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
}

void personalLifeAchivement::Update() {
    engine::GameObject* to = target.Get();
    if (!to)
        return;
    const engine::Vector3 here = transform().position();
    const engine::Vector3 there = to->transform().position();
    // The distance includes z while the step below writes z as 0, so a target at another depth
    // never ends the updates here; x and y still settle on it.
    if (glm::distance(here, there) < 0.00001f)
        return;
    const engine::Vector2 from(here.x, here.y);
    const engine::Vector2 goal(there.x, there.y);
    const engine::Vector2 delta = goal - from;
    const float length = glm::length(delta);
    const float step = speed * engine::Time::deltaTime();
    // At speed 700 and a frame of 0.02 s the step is 14 units: with 10 left the goal itself is
    // taken, with 100 left the object advances 14. The zero test keeps the division from running
    // on an empty delta.
    const engine::Vector2 next = length <= step || length == 0.0f ? goal : from + delta / length * step;
    transform().SetPosition(engine::Vector3(next.x, next.y, 0.0f));
}
