/*
 * Provides arithmetic, distances and text conversion for three-part coordinates, one component at
 * a time. Sums, differences and products use the wrapping helpers, and the product with the number
 * in front defers to the other one. ToString writes the "(x, y, z)" form that Parse looks for
 * inside longer text.
 */
#include "core/Assistants/GameCore/int3.h"

#include "core/Assistants/GameCore/KitNumberText.h"
#include "core/Assistants/GameCore/KitPattern.h"
#include "core/Assistants/GameCore/WrappingInt.h"

#include <algorithm>
#include <ostream>

namespace Tavrik::GameCore {

namespace W = WrappingInt;

bool int3::IsItHit(std::int32_t min_x, std::int32_t min_y, std::int32_t min_z, std::int32_t max_x, std::int32_t max_y,
                   std::int32_t max_z) const {
    return min_x <= x && x <= max_x && min_y <= y && y <= max_y && min_z <= z && z <= max_z;
}

// From (0, 0, 0) to (1, -2, 3) the result is 1 + 2 + 3 = 6; EightSideDistanceTo gives 3 for the
// same pair.
std::int32_t int3::FourSideDistanceTo(const int3& d) const {
    return W::Add(W::Add(W::Abs(W::Sub(x, d.x)), W::Abs(W::Sub(y, d.y))), W::Abs(W::Sub(z, d.z)));
}

std::int32_t int3::EightSideDistanceTo(const int3& d) const {
    return std::max({W::Abs(W::Sub(x, d.x)), W::Abs(W::Sub(y, d.y)), W::Abs(W::Sub(z, d.z))});
}

std::string int3::ToString() const {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}

int3 int3::Parse(std::string_view raw) {
    // Pattern \((-?\d+)\,\s*(-?\d+)\,\s*(-?\d+)\), searched from the left.
    namespace P = KitPattern;
    // A group that fails is dropped and the next '(' is tried. In "(1, 2) (3, 4, 5)" the first
    // group has ')' where the second comma is needed, so the result is (3, 4, 5).
    for (std::size_t start = raw.find('('); start != std::string_view::npos; start = raw.find('(', start + 1)) {
        // pos carries the reading place from one helper to the next, while start stays put for the
        // next search.
        std::size_t pos = start + 1;
        const auto xText = P::SignedDigits(raw, pos);
        if (!xText || !P::Char(raw, pos, ','))
            continue;
        P::SkipSpaces(raw, pos);
        const auto yText = P::SignedDigits(raw, pos);
        if (!yText || !P::Char(raw, pos, ','))
            continue;
        P::SkipSpaces(raw, pos);
        const auto zText = P::SignedDigits(raw, pos);
        if (!zText || !P::Char(raw, pos, ')'))
            continue;
        // Reached only after the closing parenthesis, so a number's range matters only in a
        // complete group.
        return {KitNumberText::ParseInt32(*xText), KitNumberText::ParseInt32(*yText),
                KitNumberText::ParseInt32(*zText)};
    }
    P::ThrowFormatError(raw, "int3", "(int,int,int)");
}

int3 operator+(const int3& a, const int3& b) { return {W::Add(a.x, b.x), W::Add(a.y, b.y), W::Add(a.z, b.z)}; }
int3 operator-(const int3& a, const int3& b) { return {W::Sub(a.x, b.x), W::Sub(a.y, b.y), W::Sub(a.z, b.z)}; }
int3 operator*(const int3& a, std::int32_t n) { return {W::Mul(a.x, n), W::Mul(a.y, n), W::Mul(a.z, n)}; }
int3 operator*(std::int32_t n, const int3& a) { return a * n; }

std::ostream& operator<<(std::ostream& out, const int3& value) { return out << value.ToString(); }

} // namespace Tavrik::GameCore
