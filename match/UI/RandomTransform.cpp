/*
 * Rolls a random turn and scale once, on `Awake`. A range whose interval is 0 counts as switched
 * off, so the object keeps its own value; a range of 2 to 2 therefore does not set 2.
 */
#include "match/UI/RandomTransform.h"

#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/runtime/Transform.h"

#include "core/Assistants/GameCore/FloatRangeCodec.h"

using Tavrik::GameCore::FloatRange;

ENGINE_REGISTER(RandomTransform) {
    type.Field("rotationZ", &RandomTransform::rotationZ)
        .Field("scaleX", &RandomTransform::scaleX)
        .Field("scaleY", &RandomTransform::scaleY)
        .Field("scale", &RandomTransform::scale);
}

namespace {

float Pick(const FloatRange& range) { return engine::Random::Range(range.min, range.max); }

} // namespace

void RandomTransform::Awake() {
    engine::Transform& t = transform();
    if (rotationZ.interval() != 0.0f) {
        engine::Vector3 angles = t.localEulerAngles();
        angles.z = Pick(rotationZ);
        t.SetLocalEulerAngles(angles);
    }
    engine::Vector3 size = t.localScale();
    if (scaleX.interval() != 0.0f)
        size.x = Pick(scaleX);
    if (scaleY.interval() != 0.0f)
        size.y = Pick(scaleY);
    // Comes last so that it multiplies the axes picked above: x 1.2 and y 1 with a factor of 0.5
    // become 0.6 and 0.5.
    if (scale.interval() != 0.0f)
        size *= Pick(scale);
    t.SetLocalScale(size);
}
