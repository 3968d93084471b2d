/*
 * Implements the arithmetic and the text form of a float range whose bounds may come in either
 * order. ToString and Parse share the "(min,max)" layout, but Parse accepts no sign, so text with
 * a negative bound does not read back.
 */
#include "core/Assistants/GameCore/FloatRange.h"

#include "core/Assistants/GameCore/KitNumberText.h"
#include "core/Assistants/GameCore/KitPattern.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Tavrik::GameCore {

float FloatRange::interval() const { return std::fabs(max - min); }

bool FloatRange::IsInRange(float v) const { return std::min(min, max) <= v && v <= std::max(min, max); }

// Runs from min to max even when they are reversed: (5,2) at t = 0.5 gives 3.5.
float FloatRange::Lerp(float t) const { return min + std::clamp(t, 0.0f, 1.0f) * (max - min); }

std::string FloatRange::ToString() const {
    return "(" + KitNumberText::FloatToFixedText(min) + "," + KitNumberText::FloatToFixedText(max) + ")";
}

FloatRange FloatRange::Parse(std::string_view raw) {
    // Pattern \((\d*\.?\d+)\,(\d*\.?\d+)\), searched from the left.
    namespace P = KitPattern;
    // A failed try resumes at the next parenthesis after start, so "((1,2)" still yields (1,2).
    for (std::size_t start = raw.find('('); start != std::string_view::npos; start = raw.find('(', start + 1)) {
        std::size_t pos = start + 1;
        const auto minText = P::Decimal(raw, pos);
        if (!minText || !P::Char(raw, pos, ','))
            continue;
        const auto maxText = P::Decimal(raw, pos);
        if (!maxText || !P::Char(raw, pos, ')'))
            continue;
        return {KitNumberText::ParseFloat(*minText), KitNumberText::ParseFloat(*maxText)};
    }
    P::ThrowFormatError(raw, "FloatRange", "(float,float)");
}

std::ostream& operator<<(std::ostream& out, const FloatRange& value) { return out << value.ToString(); }

} // namespace Tavrik::GameCore
