/*
 * Moves an effect to its target along one of two curves. The ordinary route leaves the frame loop
 * to StrikeEffect, which asks GetNewPosition for a place each frame; the kite route runs its own
 * loop and rejoins the shared code at Arrive. Initialize draws the speed and offset that the
 * ordinary curve uses, so it belongs before Launch. Kites queue through the static CoolDownTime.
 */
#include "board/Effects/NodeEffect.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/TrailRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "core/Assistants/AudioAssistant.h"
#include "core/Assistants/GameCore/FloatRangeCodec.h"
#include "core/Assistants/GameCore/Utils.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

ENGINE_REGISTER(NodeEffect) {
    type.Field("speed", &NodeEffect::speed)
        .Field("offsetDistace", &NodeEffect::offsetDistace)
        .Field("offsetAngle", &NodeEffect::offsetAngle);
}

float NodeEffect::CoolDownTime = 0.0f;

namespace {

float Draw(const Tavrik::GameCore::FloatRange& range) { return engine::Random::Range(range.min, range.max); }

} // namespace

void NodeEffect::Initialize() {
    trail = engine::Ref<engine::TrailRenderer>(GetComponentInChildren<engine::TrailRenderer>(true));
    _speed = Draw(speed);
    const engine::Vector2 turned = Tavrik::GameCore::Utils::Rotate({1.0f, 0.0f}, Draw(offsetAngle));
    offset = engine::Vector3{turned.x, turned.y, 0.0f} * Draw(offsetDistace);
    StrikeEffect::Initialize();
}

void NodeEffect::Launch() {
    if (isKiteBomb)
        StartCoroutine(KiteFlight());
    else
        StrikeEffect::Launch();
}

engine::Vector3 NodeEffect::GetNewPosition(const engine::Vector3& aim) {
    // Both the bend and the pull back to the start shrink with `time`, so 1 gives the start and 0
    // gives `aim` exactly. With start (0,0), aim (4,0), offset (0,2) and time 0.5, p is (4,1) and
    // the result is (2,0.5).
    time = std::max(time - engine::Time::deltaTime() * _speed, 0.0f);
    const engine::Vector3 p = aim + offset * time;
    return p + (startPosition - p) * engine::Mathf::Clamp01(time);
}

engine::Routine NodeEffect::Death() {
    if (const engine::TrailRenderer* fading = trail.Get())
        co_yield engine::WaitForSeconds(fading->time);
}

engine::Routine NodeEffect::KiteFlight() {
    // The routine belongs to the effect and stops with it, so `this` stays valid across yields.
    BeginFlight();
    while (engine::Time::realtimeSinceStartup() - CoolDownTime < kKiteSpacing)
        co_yield engine::Yield();
    // Stamped right after the wait with no yield between, so of two kites waiting together the
    // first to resume makes the other wait again.
    CoolDownTime = engine::Time::realtimeSinceStartup();

    AudioAssistant::Shot(kKiteSound);
    FollowTarget();
    startPosition = transform().position();
    // Measured once at take-off; it sets both the pace and the height of the arc, even if the
    // target moves later.
    const float distance = glm::length(targetPosition - startPosition);
    // Fractions of the flight per second: a near target still takes half a second, a far one two.
    const float rate = std::clamp(engine::Random::Range(5.0f, 8.0f) / std::max(distance, 1e-6f), 0.5f, 2.0f);
    if (transform().childCount() > 0)
        transform().GetChild(0).SetLocalEulerAngles({0.0f, 0.0f, 37.5f});
    const engine::Vector3 up{0.0f, 1.0f, 0.0f};
    float t = 0.0f;
    while (t < 1.0f) {
        FollowTarget();
        // The aim starts `distance` above the target and sinks to it. For a target 4 units to the
        // right, t = 0.5 aims 2 above it and puts the kite at (2,1) from its start.
        const engine::Vector3 aim = targetPosition + up * distance * (1.0f - t);
        transform().SetPosition(startPosition + (aim - startPosition) * t);
        const float grow = 1.0f + 2.0f * std::sin(3.14f * t);
        transform().SetLocalScale({grow, grow, grow});
        const engine::Vector3 heading = targetPosition - transform().position();
        // A heading of almost no length has no direction, so the last rotation is kept.
        if (glm::length(heading) > 1e-5f)
            transform().SetEulerAngles({0.0f, 0.0f, Tavrik::GameCore::Utils::Angle({heading.x, heading.y}) - 90.0f});
        t = std::min(t + engine::Time::deltaTime() * rate, 1.0f);
        co_yield engine::Yield();
    }
    engine::Routine arrival = Arrive();
    co_yield engine::Yield(std::move(arrival));
}
