/*
 * Computes each easing curve directly from t, with no state between calls. The polynomial curves
 * do not clamp, so t outside 0 to 1 extrapolates them. Out curves are In curves mirrored through
 * the centre, and the InOut ones join two halves that meet at 0.5.
 */
#include "core/Assistants/GameCore/EasingFunctions.h"

#include "engine/base/Math.h"

#include <cmath>

namespace Tavrik::GameCore {

float EasingFunctions::linear(float t) { return t; }

float EasingFunctions::easeInQuad(float t) { return t * t; }

float EasingFunctions::easeOutQuad(float t) { return t * (2.0f - t); }

// Both branches give 0.5 at t = 0.5: 2 * 0.25 on the left, 3 * 0.5 - 1 on the right.
float EasingFunctions::easeInOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f; }

float EasingFunctions::easeInCubic(float t) { return t * t * t; }

float EasingFunctions::easeOutCubic(float t) {
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
}

float EasingFunctions::easeInOutCubic(float t) {
    if (t < 0.5f)
        return 4.0f * t * t * t;
    return (t - 1.0f) * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 1.0f;
}

float EasingFunctions::easeInQuart(float t) { return t * t * t * t; }

float EasingFunctions::easeOutQuart(float t) {
    const float u = t - 1.0f;
    // u is negative here, but its fourth power is positive, hence the subtraction; the odd powers
    // of the cubic and quintic curves keep the sign and are added.
    return 1.0f - u * u * u * u;
}

float EasingFunctions::easeInOutQuart(float t) {
    if (t < 0.5f)
        return 8.0f * t * t * t * t;
    const float u = t - 1.0f;
    return 1.0f - 8.0f * u * u * u * u;
}

float EasingFunctions::easeInQuint(float t) { return t * t * t * t * t; }

float EasingFunctions::easeOutQuint(float t) {
    const float u = t - 1.0f;
    return 1.0f + u * u * u * u * u;
}

float EasingFunctions::easeInOutQuint(float t) {
    if (t < 0.5f)
        return 16.0f * t * t * t * t * t;
    const float u = t - 1.0f;
    return 1.0f + 16.0f * u * u * u * u * u;
}

float EasingFunctions::easeInElastic(float t) {
    if (t == 0.0f || t == 1.0f)
        return t;
    return 1.0f - easeOutElastic(1.0f - t);
}

float EasingFunctions::easeOutElastic(float t) {
    // Returning t makes the end exact: at t = 1 the formula would give 1 - 2^-10, about 0.999.
    if (t == 0.0f || t == 1.0f)
        return t;
    return std::pow(2.0f, -10.0f * t) * std::sin(4.0f * engine::Mathf::PI * (t - 0.125f)) + 1.0f;
}

float EasingFunctions::easeInOutElastic(float t) {
    if (t <= 0.0f || t >= 1.0f)
        return t <= 0.0f ? 0.0f : 1.0f;
    // Maps t to -1 to 1, so the halves meet at u = 0, where both formulas give 0.5.
    const float u = 2.0f * t - 1.0f;
    const float turn = 2.0f * engine::Mathf::PI;
    if (u < 0.0f)
        return 0.5f * std::pow(2.0f, 10.0f * u) * std::sin(turn * (u + 0.225f) / 0.9f);
    return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin(turn * (u - 0.225f) / 0.9f) + 1.0f;
}

} // namespace Tavrik::GameCore
