#include "core/Assistants/GameCore/IntRange.h"

#include "core/Assistants/GameCore/KitNumberText.h"
#include "core/Assistants/GameCore/KitPattern.h"
#include "core/Assistants/GameCore/WrappingInt.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Tavrik::GameCore {

std::int32_t IntRange::interval() const { return WrappingInt::Abs(WrappingInt::Sub(max, min)); }

std::int32_t IntRange::count() const { return WrappingInt::Add(interval(), 1); }

bool IntRange::IsInRange(std::int32_t v) const { return Min() <= v && v <= Max(); }

std::int32_t IntRange::Lerp(float t) const {
    // Written so that a NaN progress counts as 0 instead of reaching the integer conversion.
    t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    const auto from = static_cast<float>(min);
    const auto to = static_cast<float>(max);
    const float value = from + t * (to - from);
    // nearbyint rounds halves to even. Bounds far from zero lose precision in single
    // precision; keep the result inside the range and inside 32 bits.
    const double rounded = std::nearbyint(static_cast<double>(value));
    const double clamped = std::clamp(rounded, static_cast<double>(Min()), static_cast<double>(Max()));
    return static_cast<std::int32_t>(clamped);
}

std::string IntRange::ToString() const { return "(" + std::to_string(min) + "," + std::to_string(max) + ")"; }

IntRange IntRange::Parse(std::string_view raw) {
    // Pattern \((\d+)\,(\d+)\), searched from the left.
    namespace P = KitPattern;
    for (std::size_t start = raw.find('('); start != std::string_view::npos; start = raw.find('(', start + 1)) {
        std::size_t pos = start + 1;
        const auto minText = P::Digits(raw, pos);
        if (!minText || !P::Char(raw, pos, ','))
            continue;
        const auto maxText = P::Digits(raw, pos);
        if (!maxText || !P::Char(raw, pos, ')'))
            continue;
        return {KitNumberText::ParseInt32(*minText), KitNumberText::ParseInt32(*maxText)};
    }
    P::ThrowFormatError(raw, "IntRange", "(int,int)");
}

std::ostream& operator<<(std::ostream& out, const IntRange& value) { return out << value.ToString(); }

} // namespace Tavrik::GameCore
