#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Locale-free number text, as the game's data and the original runtime read and write it.
/// Nothing here looks at the C locale (std::to_chars / std::from_chars only).

/// Shortest text that reads back as the same float, in .NET's general layout: "0.5", "3",
/// "-0.25", "1E+20", "1E-05" (scientific once the decimal exponent passes
/// max(digits, 7) or is below -4), "NaN", "Infinity", "-Infinity"; negative zero is "-0".
std::string FloatToString(float value);
/// The same for doubles; scientific past max(digits, 15) digits before the point.
std::string DoubleToString(double value);

/// .NET `int.Parse` with the invariant culture (NumberStyles.Integer): optional white space
/// (space, \t \n \v \f \r) around, an optional leading '+' or '-', then decimal digits only.
/// None on empty text, junk, a space after the sign, or overflow.
std::optional<int> ParseInt(std::string_view text);
/// As `ParseInt`, for 64-bit values.
std::optional<std::int64_t> ParseLong(std::string_view text);

/// Invariant-culture float text: optional white space around, optional sign, digits with an
/// optional '.' fraction (either side may be empty, not both), optional exponent
/// `e`/`E` [sign] digits; or "NaN" / "Infinity" with an optional sign (any letter case).
/// No thousands separators, no hex, no "inf". Rounded to nearest; a value too small for the
/// type reads as (signed) zero; one too large gives none (the old runtimes threw there).
std::optional<float> ParseFloat(std::string_view text);
/// As `ParseFloat`, for doubles.
std::optional<double> ParseDouble(std::string_view text);

/// A finite number as decimal digits: |value| = 0.d1 d2 d3 ... x 10^scale. `digits` has no
/// leading or trailing zeros; zero has no digits and scale 0. (The .NET number buffer.)
struct DecimalDigits {
    bool negative = false; // also set for negative zero
    std::string digits;
    int scale = 0;
};

/// The fewest digits that read back as the same value. `value` must be finite.
DecimalDigits ShortestDigits(float value);
DecimalDigits ShortestDigits(double value);
/// Every digit of the exact binary value (a float widens to double exactly). `value` must be finite.
DecimalDigits ExactDigits(double value);

/// .NET's general layout of digits (the "G" format): scientific, with `expChar`, a sign and
/// at least two exponent digits, when scale > maxDigits or scale < -3.
std::string GeneralText(const DecimalDigits& number, int maxDigits, char expChar = 'E');

/// The value of one hexadecimal digit (either letter case); -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace engine
