/*
 * Steers a rocket one step per frame when the StrikeEffect flight asks for a position. The aim
 * starts displaced by `offset`, which shrinks in proportion to the distance flown.
 */
#include "board/Effects/RocketEffect.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "core/Assistants/GameCore/FloatRangeCodec.h"
#include "core/Assistants/GameCore/Utils.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER(RocketEffect) {
    type.Field("speed", &RocketEffect::speed)
        .Field("offsetDistace", &RocketEffect::offsetDistace)
        .Field("offsetAngle", &RocketEffect::offsetAngle);
}

namespace {

float Draw(const Tavrik::GameCore::FloatRange& range) { return engine::Random::Range(range.min, range.max); }

engine::Vector3 MoveTowards(const engine::Vector3& from, const engine::Vector3& to, float maxStep) {
    const engine::Vector3 delta = to - from;
    const float length = glm::length(delta);
    // Returning `to` itself avoids overshoot and lets the flight's arrival check succeed.
    if (length <= maxStep || length == 0.0f)
        return to;
    return from + delta / length * maxStep;
}

} // namespace

void RocketEffect::Initialize() {
    _speed = Draw(speed);
    const engine::Vector2 turned = Tavrik::GameCore::Utils::Rotate({1.0f, 0.0f}, Draw(offsetAngle));
    offset = engine::Vector3{turned.x, turned.y, 0.0f} * Draw(offsetDistace);
    StrikeEffect::Initialize();
}

engine::Vector3 RocketEffect::GetNewPosition(const engine::Vector3& aim) {
    const engine::Vector3 at = transform().position();
    const float step = _speed * engine::Time::deltaTime();
    // The first call stores how many units are flown per unit of offset removed. A first distance
    // of 10 with an offset of length 2 stores 5, so each 5 units flown take 1 off the offset and
    // it is gone after 10. A zero offset stores 0, which skips the shrinking and its division.
    if (!distance) {
        const float offsetLength = glm::length(offset);
        distance = glm::dot(offset, offset) < 1e-10f ? 0.0f : glm::length(at - aim) / offsetLength;
    } else if (*distance != 0.0f) {
        offset = MoveTowards(offset, {0.0f, 0.0f, 0.0f}, step / *distance);
    }
    return MoveTowards(at, aim + offset, step);
}
