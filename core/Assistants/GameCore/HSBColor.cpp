/*
 * Converts colours between red, green, blue and hue, saturation, brightness, and blends two of
 * them. The hue is stored as a fraction of a turn, but all the arithmetic here is in degrees, so
 * each method multiplies by 360 on the way in and divides on the way out. For channels within
 * 0..1, ToColor undoes FromColor up to rounding. Lerp works on the stored parts directly and leans
 * on Repeat and IntoFullTurn to keep the hue within one turn.
 */
#include "core/Assistants/GameCore/HSBColor.h"

#include "engine/base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Tavrik::GameCore {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// t - floor(t / length) * length, kept inside 0..length.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

// Brings an angle in degrees into 0..360 by whole turns. Values many turns away are first
// reduced exactly, so a huge or infinite hue cannot keep the loops below running.
float IntoFullTurn(float angle) {
    if (!std::isfinite(angle))
        return angle;
    // fmod keeps the sign, so -725 becomes -5 and the loop below lifts it to 355.
    if (angle < -720.0f || angle > 720.0f)
        angle = std::fmod(angle, 360.0f);
    while (angle < 0.0f)
        angle += 360.0f;
    // Exactly 360 is left as it is, which ToColor accepts as red.
    while (angle > 360.0f)
        angle -= 360.0f;
    return angle;
}

} // namespace

HSBColor::HSBColor(const engine::Color& colour) : HSBColor(FromColor(colour)) {}

HSBColor HSBColor::FromColor(const engine::Color& colour) {
    HSBColor result(0.0f, 0.0f, 0.0f, colour.a);
    const float r = colour.r;
    const float g = colour.g;
    const float bl = colour.b;
    const float max = std::max({r, g, bl});
    const float min = std::min({r, g, bl});
    // Black has no hue or saturation, and the division by max below needs a positive value.
    if (max <= 0.0f)
        return result;

    result.b = max;
    result.s = (max - min) / max;
    float hue = 0.0f;
    // A grey has equal channels: its hue stays 0 and the division by max - min is skipped.
    if (max > min) {
        // On a tie green wins over blue and blue over red. Yellow (1, 1, 0) takes this branch: 60
        // * (0 - 1) / 1 + 120 = 60 degrees.
        if (g == max)
            hue = 60.0f * (bl - r) / (max - min) + 120.0f;
        else if (bl == max)
            hue = 60.0f * (r - g) / (max - min) + 240.0f;
        else if (bl > g)
            hue = 60.0f * (g - bl) / (max - min) + 360.0f;
        else
            hue = 60.0f * (g - bl) / (max - min);
        if (hue < 0.0f)
            hue += 360.0f;
    }
    result.h = hue * (1.0f / 360.0f);
    return result;
}

engine::Color HSBColor::ToColor() const {
    const float v = b;
    float red = v;
    float green = v;
    float blue = v;
    // Without saturation the three channels stay equal to the brightness and the hue is not looked
    // at.
    if (s != 0.0f) {
        // c is the spread between the largest and smallest channel, m the smallest. In each 60
        // degree sector one channel is v, one is m and the third slides between them: with v = 1,
        // s = 1 and hue 30, green is 0 + 30 * 1 / 60 = 0.5.
        const float c = v * s;
        const float m = v - c;
        const float hue = h * 360.0f;
        if (hue < 60.0f) {
            red = v;
            green = m + hue * c / 60.0f;
            blue = m;
        } else if (hue < 120.0f) {
            red = m + (120.0f - hue) * c / 60.0f;
            green = v;
            blue = m;
        } else if (hue < 180.0f) {
            red = m;
            green = v;
            blue = m + (hue - 120.0f) * c / 60.0f;
        } else if (hue < 240.0f) {
            red = m;
            green = m + (240.0f - hue) * c / 60.0f;
            blue = v;
        } else if (hue < 300.0f) {
            red = m + (hue - 240.0f) * c / 60.0f;
            green = m;
            blue = v;
        } else if (hue <= 360.0f) {
            red = v;
            green = m;
            blue = m + (360.0f - hue) * c / 60.0f;
        } else {
            // Past a full turn (and a NaN hue): black.
            red = green = blue = 0.0f;
        }
    }
    return {Clamp01(red), Clamp01(green), Clamp01(blue), a};
}

HSBColor HSBColor::Lerp(const HSBColor& from, const HSBColor& to, float t) {
    t = Clamp01(t);
    HSBColor result;
    result.b = from.b + (to.b - from.b) * t;
    result.a = from.a + (to.a - from.a) * t;
    // Black carries no useful hue or saturation, so a fade from or to it keeps the other end's and
    // changes just the brightness.
    if (from.b == 0.0f) {
        result.h = to.h;
        result.s = to.s;
    } else if (to.b == 0.0f) {
        result.h = from.h;
        result.s = from.s;
    } else {
        result.s = from.s + (to.s - from.s) * t;
        if (from.s == 0.0f) {
            result.h = to.h;
        } else if (to.s == 0.0f) {
            result.h = from.h;
        } else {
            const float fromDegrees = from.h * 360.0f;
            // Repeat gives the forward distance, and more than half a turn is walked backwards
            // instead. From 350 to 10 degrees, -340 becomes 20, so halfway is 360; from 10 to 350,
            // 340 becomes -20 and halfway is 0.
            float delta = Repeat(to.h * 360.0f - fromDegrees, 360.0f);
            if (delta > 180.0f)
                delta -= 360.0f;
            result.h = IntoFullTurn(fromDegrees + delta * t) / 360.0f;
        }
    }
    return result;
}

// Alpha is left out, so colours that differ in alpha alone print the same.
std::string HSBColor::ToString() const {
    return "H:" + engine::FloatToString(h) + " S:" + engine::FloatToString(s) + " B:" + engine::FloatToString(b);
}

std::ostream& operator<<(std::ostream& out, const HSBColor& value) { return out << value.ToString(); }

} // namespace Tavrik::GameCore
