/*
 * Evaluates keyed curves: Evaluate brings a time into the key range by the wrap mode of the side
 * it left, finds the two keys around it and blends them with Hermite. That search needs the keys
 * in ascending time order, which the constructor and AddKey maintain, so code that writes keys
 * directly must keep it too. Tangents decide the shape between keys, and SetTangents sets them
 * from the current neighbours.
 */
#include "engine/anim/AnimationCurve.h"

#include "engine/data/FieldCodec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

ENGINE_STRUCT_REGISTER(Keyframe) {
    type.Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
}

ENGINE_STRUCT_REGISTER(AnimationCurve) {
    type.Field("keys", &AnimationCurve::keys)
        .Field("preWrapMode", &AnimationCurve::preWrapMode)
        .Field("postWrapMode", &AnimationCurve::postWrapMode);
}

namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Maps a time outside [start, end] into it for a repeating wrap mode.
float WrapTime(float t, float start, float end, CurveWrapMode mode) {
    const float span = end - start;
    if (mode == CurveWrapMode::Clamp || span <= 0.0f)
        return std::clamp(t, start, end);
    // Floor rounds down, so times before start wrap correctly too. With keys spanning 1 to 3, Loop
    // takes 3.5 to 1.5 and 0.5 to 2.5, while the other repeating mode reflects 3.5 to 2.5.
    const float u = t - start;
    if (mode == CurveWrapMode::Loop)
        return start + (u - span * std::floor(u / span));
    const float period = 2.0f * span;
    const float p = u - period * std::floor(u / period);
    return start + (p <= span ? p : period - p);
}

float Hermite(const Keyframe& a, const Keyframe& b, float t) {
    const float dt = b.time - a.time;
    if (dt <= 0.0f)
        return b.value;
    // An infinite tangent marks a step: hold a until b's time. The blend below would turn it into
    // NaN, since infinity times a zero weight is not a number.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent))
        return t >= b.time ? b.value : a.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are value per unit of time, so dt scales them to the segment. From (0, 0) to (2, 4)
    // with both tangents 2, t = 1 gives 0.5 + 2 - 0.5 = 2, a straight line.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keyframes) : keys(std::move(keyframes)) {
    // Keys with equal times all stay, in the order given; AddKey would replace instead.
    std::stable_sort(keys.begin(), keys.end(), ByTime);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    AnimationCurve c({Keyframe(t0, v0), Keyframe(t1, v1)});
    // Runs after the constructor has sorted the keys, so slopes are right even if t0 is later than
    // t1.
    c.SetTangents(CurveInterpolation::Linear);
    return c;
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // The shape rests entirely on the tangents that the two-argument Keyframe constructor leaves.
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty())
        return 0.0f;
    // NaN fails every comparison, so the search below would find no later key and read past the
    // end.
    if (keys.size() == 1 || std::isnan(time))
        return keys.front().value;
    const float start = keys.front().time;
    const float end = keys.back().time;
    float t = time;
    if (t < start)
        t = WrapTime(t, start, end, preWrapMode);
    else if (t > end)
        t = WrapTime(t, start, end, postWrapMode);
    // After these two returns t lies strictly between start and end, so the search finds neither
    // the first key nor the end of the list, and both next - 1 and next are real keys.
    if (t <= start)
        return keys.front().value;
    if (t >= end)
        return keys.back().value;
    // The first key after t; the segment starts at the key before it.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    return Hermite(*(next - 1), *next, t);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto at = std::lower_bound(keys.begin(), keys.end(), key, ByTime);
    // Only an exactly equal time replaces a key. Neighbouring tangents are left as they were.
    if (at != keys.end() && at->time == key.time) {
        *at = key;
        return static_cast<int>(at - keys.begin());
    }
    // Taken before the insert, which invalidates the iterator.
    const auto index = at - keys.begin();
    keys.insert(at, key);
    return static_cast<int>(index);
}

float AnimationCurve::StartTime() const { return keys.empty() ? 0.0f : keys.front().time; }

float AnimationCurve::EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

void AnimationCurve::SetTangents(CurveInterpolation mode) {
    const std::size_t n = keys.size();
    const auto slope = [this](std::size_t i, std::size_t j) {
        const float dt = keys[j].time - keys[i].time;
        // Keys at the same time get slope 0 rather than a division by zero.
        return dt > 0.0f ? (keys[j].value - keys[i].value) / dt : 0.0f;
    };
    for (std::size_t i = 0; i < n; ++i) {
        Keyframe& k = keys[i];
        switch (mode) {
        case CurveInterpolation::Constant:
            k.inTangent = std::numeric_limits<float>::infinity();
            k.outTangent = std::numeric_limits<float>::infinity();
            break;
        case CurveInterpolation::Linear:
            k.inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
            k.outTangent = i + 1 < n ? slope(i, i + 1) : 0.0f;
            break;
        case CurveInterpolation::Smooth: {
            // Uses the slope between the two neighbours: keys (0, 0), (1, 2), (3, 2) give the
            // middle one 2/3 on both sides. The first and last keys are flat.
            const float s = (i > 0 && i + 1 < n) ? slope(i - 1, i + 1) : 0.0f;
            k.inTangent = s;
            k.outTangent = s;
            break;
        }
        }
    }
}

} // namespace engine
