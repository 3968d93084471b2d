#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/TypeInfo.h"

#include <vector>

namespace engine {

/// One key of a curve: a value at a time, with the slopes on its two sides (value per second).
/// An infinite out-tangent on a key (or in-tangent on the next one) makes that segment a step:
/// the curve holds the left key's value until the next key's time.
struct Keyframe {
    ENGINE_STRUCT(Keyframe)

    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    Keyframe() = default;
    Keyframe(float t, float v, float in = 0.0f, float out = 0.0f) : time(t), value(v), inTangent(in), outTangent(out) {}
};

/// What a curve gives before its first key and after its last one.
enum class CurveWrapMode {
    Clamp,    // the first or last key's value
    Loop,     // the key range repeats
    PingPong, // the key range repeats, every other pass backwards
};

inline constexpr EnumName<CurveWrapMode> kCurveWrapModeNames[] = {
    {CurveWrapMode::Clamp, "Clamp"}, {CurveWrapMode::Loop, "Loop"}, {CurveWrapMode::PingPong, "PingPong"}};
inline constexpr EnumTable<CurveWrapMode> kCurveWrapModeTable{"CurveWrapMode", kCurveWrapModeNames};
constexpr const EnumTable<CurveWrapMode>& EnumTableOf(CurveWrapMode) { return kCurveWrapModeTable; }

/// How `SetTangents` shapes a curve between its keys.
enum class CurveInterpolation {
    Smooth,   // automatic tangents: the slope between the neighbours, flat at both ends
    Linear,   // straight lines from key to key
    Constant, // steps: each key's value until the next key
};

/// A keyed float curve evaluated with cubic Hermite segments, as the original engine's
/// AnimationCurve. Keys are kept sorted by time; a curve without keys evaluates to 0.
struct AnimationCurve {
    ENGINE_STRUCT(AnimationCurve)

    std::vector<Keyframe> keys;
    CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
    CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keyframes);

    /// From (t0, v0) to (t1, v1) in a straight line.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Holds `value` from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);
    /// From (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;

    /// Inserts a key in time order; a key at the time of an existing one replaces it.
    /// Returns the index of the key.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    int length() const { return static_cast<int>(keys.size()); }
    /// Time of the first and last key (0 without keys).
    float StartTime() const;
    float EndTime() const;

    /// Recomputes every key's tangents for `mode`.
    void SetTangents(CurveInterpolation mode);
};

} // namespace engine
