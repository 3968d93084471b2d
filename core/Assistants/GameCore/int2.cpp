/*
 * Provides the arithmetic, distances and text form of two-part grid coordinates. Sums, differences
 * and products go through the wrapping helpers, so overflow has a defined result. ToString writes
 * the form that Parse searches for, and a Side operand is first turned into an offset and then
 * handled by the coordinate operators.
 */
#include "core/Assistants/GameCore/int2.h"

#include "core/Assistants/GameCore/KitNumberText.h"
#include "core/Assistants/GameCore/KitPattern.h"
#include "core/Assistants/GameCore/Utils.h"
#include "core/Assistants/GameCore/WrappingInt.h"

#include <algorithm>
#include <ostream>

namespace Tavrik::GameCore {

namespace W = WrappingInt;

bool int2::IsItHit(std::int32_t min_x, std::int32_t min_y, std::int32_t max_x, std::int32_t max_y) const {
    return min_x <= x && x <= max_x && min_y <= y && y <= max_y;
}

std::int32_t int2::FourSideDistanceTo(const int2& d) const {
    return W::Add(W::Abs(W::Sub(x, d.x)), W::Abs(W::Sub(y, d.y)));
}

// From (0, 0) to (3, -2) this gives 3, while FourSideDistanceTo gives 5.
std::int32_t int2::EightSideDistanceTo(const int2& d) const {
    return std::max(W::Abs(W::Sub(x, d.x)), W::Abs(W::Sub(y, d.y)));
}

std::string int2::ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

int2 int2::Parse(std::string_view raw) {
    // Pattern \((-?\d+)\,\s*(-?\d+)\), searched from the left.
    namespace P = KitPattern;
    // After a mismatch the search resumes at the next '(' behind start, not behind the text
    // already read, so "((1, 2)" still matches from its second parenthesis.
    for (std::size_t start = raw.find('('); start != std::string_view::npos; start = raw.find('(', start + 1)) {
        std::size_t pos = start + 1;
        const auto xText = P::SignedDigits(raw, pos);
        if (!xText || !P::Char(raw, pos, ','))
            continue;
        P::SkipSpaces(raw, pos);
        const auto yText = P::SignedDigits(raw, pos);
        if (!yText || !P::Char(raw, pos, ')'))
            continue;
        // Numbers are converted only once the whole pattern has matched. An oversized number in a
        // broken group is therefore skipped, while one in the first complete group ends the search
        // with the exception.
        return {KitNumberText::ParseInt32(*xText), KitNumberText::ParseInt32(*yText)};
    }
    P::ThrowFormatError(raw, "int2", "(int,int)");
}

int2 operator+(const int2& a, const int2& b) { return {W::Add(a.x, b.x), W::Add(a.y, b.y)}; }
int2 operator-(const int2& a, const int2& b) { return {W::Sub(a.x, b.x), W::Sub(a.y, b.y)}; }
int2 operator*(const int2& a, std::int32_t n) { return {W::Mul(a.x, n), W::Mul(a.y, n)}; }
int2 operator*(std::int32_t n, const int2& a) { return a * n; }
int2 operator+(const int2& a, Side side) { return a + Utils::ToInt2(side); }
int2 operator-(const int2& a, Side side) { return a - Utils::ToInt2(side); }

std::ostream& operator<<(std::ostream& out, const int2& value) { return out << value.ToString(); }

} // namespace Tavrik::GameCore
