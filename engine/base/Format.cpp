/*
 * Turns one value, or a composite string with its arguments, into text that follows .NET's
 * invariant-culture rules. FormatList copies literal text and parses each item, then passes the
 * chosen argument and its specifier to ValueText, which FormatValue calls directly. ValueText
 * dispatches on the argument's kind: integers and finite floating values have their specifier
 * parsed first and then take a standard layout, the shortest text or a custom pattern. The layouts
 * built on the digit buffer round it first and write it afterwards, because rounding can change
 * the scale the layout depends on. Specifier errors travel as the internal Bad exception, and both
 * public functions turn it into FormatError with their own context. No state is kept between
 * calls.
 */
#include "engine/base/Format.h"

#include "engine/base/NumberText.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

namespace engine {
namespace {

// Invariant-culture number formatting, following .NET's own algorithm (Number.Formatting):
// a value becomes a digit buffer (`Number`), which is rounded and laid out per format.
//
// Digits: integers exactly; floats and doubles for the standard formats from their exact
// binary value (as .NET Core 3.0+), rounded half away from zero, so 2.675 -> "2.67" with F2
// (2.675 is 2.67499999...) but 0.125 -> "0.13"; for custom formats first to 15 (double)
// or 7 (float) significant digits and then rounded half away from zero at the format's
// last place, as every .NET runtime does (2.675f -> "2.68" with "0.##").

constexpr int kMaxPrecision = 999999999;
constexpr int kDoubleCustomDigits = 15;
constexpr int kFloatCustomDigits = 7;

// The value is 0.DIGITS times ten to the power of the scale: 1200 is held as "12" with scale 4,
// and 0.05 as "5" with scale -1. After FromUnsigned or RoundNumber the digits have no trailing
// zeros, and zero is an empty string. Code below tests digits.empty() for zero, so new code that
// edits the digits must keep this form.
struct Number {
    DecimalDigits d;
    bool floating = false; // floating numbers keep the sign of a negative zero
};

// Carries only the reason, since the code that throws it doesn't know the composite string. It
// does not derive from std::exception, so any new caller of ValueText has to catch it by this type
// and convert it.
struct Bad {
    std::string reason;
};

// Callers use this as the end of a switch branch and return nothing afterwards, so it must go on
// throwing.
[[noreturn]] void ThrowSpecifier(std::string_view format, const char* type) {
    throw Bad{fmt::format("format specifier \"{}\" is invalid for {}", format, type)};
}

/// .NET's RoundNumber: keeps `pos` digits, rounding half up on the digit text.
void RoundNumber(Number& n, int pos) {
    std::string& dig = n.d.digits;
    int i = 0;
    const int count = static_cast<int>(dig.size());
    // Stops at the smaller of pos and the digit count. A negative pos, which occurs when the value
    // lies far below the last printed place, leaves i at 0 and gives zero.
    while (i < pos && i < count)
        ++i;
    // Rounding up needs a digit right after the kept ones; if the buffer is shorter than pos,
    // nothing is cut off. With "1996" and pos 3, the 6 rounds up, the two nines are dropped and
    // the 1 becomes 2, leaving "2" with the scale unchanged.
    if (i == pos && i < count && dig[static_cast<std::size_t>(i)] >= '5') {
        while (i > 0 && dig[static_cast<std::size_t>(i - 1)] == '9')
            --i;
        if (i > 0) {
            ++dig[static_cast<std::size_t>(i - 1)];
        } else {
            // Every kept digit was a 9, or none was kept, so the carry creates a new leading
            // digit: "996" at scale 1 (9.96) cut to two digits becomes "1" at scale 2, which is
            // 10.
            ++n.d.scale;
            dig.assign(1, '1');
            i = 1;
        }
    } else {
        // Dropping zeros that have become trailing keeps the buffer in its normal form, so that an
        // all-zero result ends up empty.
        while (i > 0 && dig[static_cast<std::size_t>(i - 1)] == '0')
            --i;
    }
    // The value rounded to zero. An integer loses its sign here, while a floating value keeps it,
    // so -0.001 with F2 prints "-0.00".
    if (i == 0) {
        n.d.scale = 0;
        if (!n.floating)
            n.d.negative = false;
    }
    dig.resize(static_cast<std::size_t>(i));
}

// The scale is taken before the trailing zeros are stripped, because it counts all integer digits:
// 1200 has scale 4 although only "12" is stored.
Number FromUnsigned(std::uint64_t magnitude, bool negative) {
    Number n;
    n.d.negative = negative && magnitude != 0;
    if (magnitude != 0) {
        n.d.digits = fmt::format_int(magnitude).str();
        n.d.scale = static_cast<int>(n.d.digits.size());
        while (!n.d.digits.empty() && n.d.digits.back() == '0')
            n.d.digits.pop_back();
    }
    return n;
}

// Negates in unsigned arithmetic, since negating the smallest int64 as a signed value would
// overflow. For that value the result is 2^63, which fits in 64 unsigned bits.
std::uint64_t Magnitude(std::int64_t v) {
    return v < 0 ? ~static_cast<std::uint64_t>(v) + 1u : static_cast<std::uint64_t>(v);
}

// Reading past the end yields '0' without advancing, which restores the trailing zeros that the
// buffer leaves out.
char Digit(const std::string& dig, std::size_t& next) { return next < dig.size() ? dig[next++] : '0'; }

// The minimum width covers the digits only, not the letter or the sign: value 3 with a minimum of
// 3 and a positive sign gives "E+003".
void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
    out.push_back(expChar);
    if (value < 0) {
        out.push_back('-');
        value = -value;
    } else if (positiveSign) {
        out.push_back('+');
    }
    const std::string digits = std::to_string(value);
    for (int k = static_cast<int>(digits.size()); k < minDigits; ++k)
        out.push_back('0');
    out += digits;
}

/// Integer part (grouped by three when asked), then `decimals` places.
void AppendFixed(std::string& out, const Number& n, int decimals, bool groups) {
    const std::string& dig = n.d.digits;
    std::size_t next = 0;
    int digPos = n.d.scale;
    if (digPos > 0) {
        // k is the number of integer digits still to write, this one included, so a comma follows
        // when a multiple of three remains: 1234 gets its comma after the 1, where k is 4.
        for (int k = digPos; k > 0; --k) {
            out.push_back(Digit(dig, next));
            if (groups && k > 1 && (k - 1) % 3 == 0)
                out.push_back(',');
        }
        digPos = 0;
    } else {
        out.push_back('0');
    }
    if (decimals > 0) {
        out.push_back('.');
        // A negative scale means zeros between the point and the first stored digit. For 0.005
        // with three places the scale is -2, so two zeros are written and one place is left for
        // the 5. Limiting them to the requested places keeps the output from growing too long.
        if (digPos < 0) {
            const int zeros = std::min(-digPos, decimals);
            out.append(static_cast<std::size_t>(zeros), '0');
            decimals -= zeros;
        }
        for (; decimals > 0; --decimals)
            out.push_back(Digit(dig, next));
    }
}

// The digits argument counts significant digits, including the one before the point, so a value of
// 1 leaves the point out.
void AppendScientific(std::string& out, const Number& n, int digits, char expChar) {
    const std::string& dig = n.d.digits;
    std::size_t next = 0;
    out.push_back(Digit(dig, next));
    if (digits != 1)
        out.push_back('.');
    for (int k = 1; k < digits; ++k)
        out.push_back(Digit(dig, next));
    // One digit stands before the point, so the exponent is one less than the scale: 1234.5 has
    // scale 4 and exponent 3. Zero has no leading digit and takes exponent 0.
    const int e = dig.empty() ? 0 : n.d.scale - 1;
    AppendExponent(out, e, expChar, 3, true);
}

/// The standard formats that go through the digit buffer (F, N, E, P, G with a precision).
std::string StandardNumber(Number n, char fmtChar, int precision, std::string_view format, const char* type) {
    std::string out;
    switch (fmtChar) {
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
        if (precision < 0)
            precision = 2;
        // The cut position is the integer digits plus the decimals, worked out from the scale
        // before rounding. 9.996 with F2 keeps 3 digits, carries to "1" with scale 2, and
        // AppendFixed then prints "10.00".
        RoundNumber(n, n.d.scale + precision);
        if (n.d.negative)
            out.push_back('-');
        AppendFixed(out, n, precision, fmtChar == 'N' || fmtChar == 'n');
        return out;
    }
    case 'E':
    case 'e': {
        if (precision < 0)
            precision = 6;
        // The precision counts decimals after the first digit, while rounding and layout both need
        // the total number of significant digits.
        ++precision;
        RoundNumber(n, precision);
        if (n.d.negative)
            out.push_back('-');
        AppendScientific(out, n, precision, fmtChar);
        return out;
    }
    case 'P':
    case 'p': {
        if (precision < 0)
            precision = 2;
        // Multiplying by 100 only moves the point two places. It has to happen before rounding, so
        // that the requested places apply to the percentage: 0.12345 with P1 is rounded as 12.345
        // and prints "12.3 %".
        if (!n.d.digits.empty())
            n.d.scale += 2;
        RoundNumber(n, n.d.scale + precision);
        if (n.d.negative)
            out.push_back('-');
        AppendFixed(out, n, precision, true);
        out += " %";
        return out;
    }
    case 'G':
    case 'g': {
        // Only reached with a precision: the shortest form is handled by the caller.
        RoundNumber(n, precision);
        return GeneralText(n.d, precision, fmtChar == 'G' ? 'E' : 'e');
    }
    default:
        // Letters without a layout end here, including 'R' on an integer, which FormatInteger
        // passes on unchecked.
        ThrowSpecifier(format, type);
    }
}

// ---- custom formats ----

constexpr std::string_view kPerMille = "\xE2\x80\xB0"; // U+2030 in UTF-8

/// Start of section `section` (0 positive, 1 negative, 2 zero) of a custom format, or 0 when
/// it is absent or empty.
std::size_t FindSection(std::string_view format, int section) {
    if (section == 0)
        return 0;
    // Quoted text and escaped characters are skipped, so a ';' inside them does not split
    // sections. For "0.0;(0.0)" section 1 starts at offset 4, and section 2 is absent and gives 0,
    // so zero uses the first section.
    std::size_t src = 0;
    while (src < format.size()) {
        const char ch = format[src++];
        switch (ch) {
        case '\'':
        case '"':
            while (src < format.size() && format[src++] != ch) {
            }
            break;
        case '\\':
            if (src < format.size())
                ++src;
            break;
        case ';':
            if (--section != 0)
                break;
            if (src < format.size() && format[src] != ';')
                return src;
            return 0;
        default:
            break;
        }
    }
    return 0;
}

// Works in two passes over the chosen section. The first counts placeholders and collects scaling,
// which fixes where to round; the second writes the text, feeding digits into the placeholders.
// The two passes must agree on how quotes, escapes and exponents are skipped, or the digits would
// land in the wrong places.
std::string CustomNumber(Number n, std::string_view format) {
    std::size_t section = FindSection(format, n.d.digits.empty() ? 2 : n.d.negative ? 1 : 0);
    int digitCount = 0, decimalPos = -1, firstDigit = 0x7FFFFFFF, lastDigit = 0;
    bool scientific = false, thousandSeps = false;
    // Runs a second time only when rounding gives zero and the format has its own zero section.
    // The digits are empty by then, so the second run takes the branch for zero and leaves the
    // loop.
    while (true) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = 0x7FFFFFFF;
        lastDigit = 0;
        scientific = false;
        thousandSeps = false;
        int thousandPos = -1, thousandCount = 0, scaleAdjust = 0;
        std::size_t src = section;
        while (src < format.size() && format[src] != ';') {
            const char ch = format[src++];
            switch (ch) {
            case '#':
                ++digitCount;
                break;
            case '0':
                // firstDigit and lastDigit mark the span from the first '0' to the last one.
                // Positions inside it print a zero when the value has no digit there; a '#'
                // outside it prints nothing.
                if (firstDigit == 0x7FFFFFFF)
                    firstDigit = digitCount;
                ++digitCount;
                lastDigit = digitCount;
                break;
            case '.':
                if (decimalPos < 0)
                    decimalPos = digitCount;
                break;
            case ',':
                // A comma counts only after a placeholder and before the point. Its meaning
                // depends on what follows, so its position is remembered: further placeholders
                // make it a grouping comma, and the point or the end of the section makes it a
                // division by 1000.
                if (digitCount > 0 && decimalPos < 0) {
                    if (thousandPos >= 0) {
                        if (thousandPos == digitCount) {
                            ++thousandCount;
                            break;
                        }
                        thousandSeps = true;
                    }
                    thousandPos = digitCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (src < format.size() && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < format.size())
                    ++src;
                break;
            case 'E':
            case 'e':
                // An 'E' starts an exponent only when a zero follows, with an optional sign
                // between them; otherwise it is literal text.
                if ((src < format.size() && format[src] == '0') ||
                    (src + 1 < format.size() && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0')) {
                    while (++src < format.size() && format[src] == '0') {
                    }
                    scientific = true;
                }
                break;
            default:
                // The per-mille sign is three bytes long and src is already past the first, so the
                // remaining two are skipped together.
                if (format.substr(src - 1, kPerMille.size()) == kPerMille) {
                    scaleAdjust += 3;
                    src += kPerMille.size() - 1;
                }
                break;
            }
        }
        if (decimalPos < 0)
            decimalPos = digitCount;
        // With "0,," both commas sit right before the implied point, so the scale drops by 6 and
        // 1234567 prints as "1". With "#,##0" the comma is at position 1 and the point at 4, which
        // turns grouping on.
        if (thousandPos >= 0) {
            if (thousandPos == decimalPos)
                scaleAdjust -= thousandCount * 3;
            else
                thousandSeps = true;
        }
        if (!n.d.digits.empty()) {
            n.d.scale += scaleAdjust;
            // In scientific layout every placeholder is a significant digit. Otherwise the cut is
            // the integer digits plus the decimal placeholders: 2.675 under "0.##" has scale 1,
            // three placeholders and the point after one, so three digits stay.
            const int pos = scientific ? digitCount : n.d.scale + digitCount - decimalPos;
            RoundNumber(n, pos);
            // The section was chosen from the unrounded value. With "0.0;-0.0;zero", 0.01 starts
            // in the first section, rounds to nothing and must move to the third.
            if (n.d.digits.empty()) {
                const std::size_t zeroSection = FindSection(format, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            if (!n.floating)
                n.d.negative = false;
            n.d.scale = 0;
        }
        break;
    }

    // From here both marks are distances from the point, positive to the left and zero or negative
    // to the right. "#,##0.0#" gives firstDigit 1 and lastDigit -1: one forced integer digit and
    // one forced decimal.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos, adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        // digPos is the place of the next digit, counted down to 0 at the point. adjust compares
        // the value's integer digits with the integer placeholders: above zero there are surplus
        // digits, below zero there are placeholders to pass before the first stored digit.
        digPos = n.d.scale > decimalPos ? n.d.scale : decimalPos;
        adjust = n.d.scale - decimalPos;
    }

    const std::string& dig = n.d.digits;
    std::size_t next = 0;
    std::string out;
    const auto separatorAfter = [&](int at) {
        if (thousandSeps && at > 1 && (at - 1) % 3 == 0)
            out.push_back(',');
    };
    bool decimalWritten = false;
    std::size_t src = section;
    while (src < format.size() && format[src] != ';') {
        const char ch = format[src++];
        // 12345 with "0" has four surplus digits, so 1234 is written first and the placeholder
        // takes the 5. The point triggers this as well, because ".0" has no integer placeholder
        // and 12.5 must still print its 12.
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // More integer digits than the format has places: they all go before the first.
            while (adjust > 0) {
                out.push_back(Digit(dig, next));
                separatorAfter(digPos);
                --digPos;
                --adjust;
            }
        }
        switch (ch) {
        case '#':
        case '0': {
            char c;
            // The value has no stored digit for this place yet. For 7 with "000" adjust is -2, so
            // two places print '0' and the third takes the 7; with "###" those two places would
            // print nothing.
            if (adjust < 0) {
                ++adjust;
                c = digPos <= firstDigit ? '0' : '\0';
            } else {
                c = next < dig.size() ? dig[next++] : (digPos > lastDigit ? '0' : '\0');
            }
            if (c != '\0') {
                out.push_back(c);
                separatorAfter(digPos);
            }
            --digPos;
            break;
        }
        case '.':
            if (digPos != 0 || decimalWritten)
                break; // repeated points are not echoed
            // The point is written only if a decimal is forced or a stored digit is left for an
            // optional one, so 3 with "0.##" prints "3" without a bare point.
            if (lastDigit < 0 || (decimalPos < digitCount && next < dig.size())) {
                out.push_back('.');
                decimalWritten = true;
            }
            break;
        // Commas were evaluated in the first pass and separatorAfter does the grouping, so the
        // character itself prints nothing.
        case ',':
            break;
        case '\'':
        case '"':
            while (src < format.size() && format[src] != ch)
                out.push_back(format[src++]);
            if (src < format.size())
                ++src;
            break;
        case '\\':
            if (src < format.size())
                out.push_back(format[src++]);
            break;
        case 'E':
        case 'e': {
            bool positiveSign = false;
            int zeros = 0;
            if (scientific) {
                if (src < format.size() && format[src] == '0') {
                    ++zeros;
                } else if (src + 1 < format.size() && format[src] == '+' && format[src + 1] == '0') {
                    positiveSign = true;
                } else if (src + 1 < format.size() && format[src] == '-' && format[src + 1] == '0') {
                    // "E-0": sign only when negative
                } else {
                    out.push_back(ch);
                    break;
                }
                while (++src < format.size() && format[src] == '0')
                    ++zeros;
                if (zeros > 10)
                    zeros = 10;
                // The mantissa shows decimalPos integer digits, so the exponent makes up the rest:
                // 1234 with "0.0E+0" has scale 4 and one integer place, giving "1.2E+3".
                const int e = dig.empty() ? 0 : n.d.scale - decimalPos;
                AppendExponent(out, e, ch, zeros, positiveSign);
                // Only the first exponent is filled in; a later 'E' in the same section is copied
                // as text.
                scientific = false;
            } else {
                out.push_back(ch);
                if (src < format.size()) {
                    if (format[src] == '+' || format[src] == '-')
                        out.push_back(format[src++]);
                    while (src < format.size() && format[src] == '0')
                        out.push_back(format[src++]);
                }
            }
            break;
        }
        default:
            out.push_back(ch); // '%' and the per-mille sign print themselves
            break;
        }
    }
    // Only the first section gets an automatic minus; a negative section writes its own marking,
    // so -1.5 with "0.0;(0.0)" prints "(1.5)". The sign goes before any literal prefix too.
    if (n.d.negative && section == 0 && (n.d.scale != 0 || !out.empty()))
        out.insert(out.begin(), '-');
    return out;
}

// ---- specifiers ----

struct Specifier {
    char letter = '\0'; // '\0': custom format
    int precision = -1; // -1: none given
};

// One letter followed by nothing but digits is a standard format; anything else is custom. An
// unknown single letter still counts as standard here and is rejected later, when the value is
// formatted.
Specifier ParseSpecifier(std::string_view format) {
    Specifier s;
    if (format.empty()) {
        s.letter = 'G';
        return s;
    }
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        return s;
    std::size_t i = 1;
    long long precision = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        precision = precision * 10 + (format[i] - '0');
        // Testing after each digit keeps the number small enough that neither the accumulator nor
        // the later cast to int can overflow.
        if (precision > kMaxPrecision)
            throw Bad{fmt::format("the precision of format specifier \"{}\" is over {}", format, kMaxPrecision)};
        ++i;
    }
    if (i != format.size())
        return s; // letters mixed with other characters: a custom format
    s.letter = c;
    s.precision = format.size() == 1 ? -1 : static_cast<int>(precision);
    return s;
}

std::string FormatInteger(std::uint64_t magnitude, bool negative, const FormatArg& arg, std::string_view format) {
    const Specifier standard = ParseSpecifier(format);
    const char* type = arg.GetKind() == FormatArg::Kind::Signed ? "a signed integer" : "an unsigned integer";
    switch (standard.letter) {
    case '\0':
        return CustomNumber(FromUnsigned(magnitude, negative), format);
    case 'G':
    case 'g':
        // G without a precision, or with 0, falls through to the plain decimal form, where a
        // precision of -1 or 0 adds no padding.
        if (standard.precision > 0)
            return StandardNumber(FromUnsigned(magnitude, negative), standard.letter, standard.precision, format, type);
        [[fallthrough]];
    case 'D':
    case 'd': {
        std::string out = negative ? "-" : "";
        const std::string digits = fmt::format_int(magnitude).str();
        // The precision is a minimum number of digits and the sign is not counted: -5 with D3
        // prints "-005".
        for (int k = static_cast<int>(digits.size()); k < standard.precision; ++k)
            out.push_back('0');
        return out + digits;
    }
    case 'X':
    case 'x': {
        // Two's complement at the argument's own width, as .NET prints -1 as FFFFFFFF for an int.
        std::uint64_t bits = negative ? ~magnitude + 1u : magnitude;
        // Shifting a 64-bit value by 64 is undefined, so the mask is built only for narrower
        // types. A 16-bit -2 keeps its low 16 bits and prints "FFFE".
        if (arg.Bits() < 64)
            bits &= (std::uint64_t{1} << arg.Bits()) - 1u;
        std::string digits = standard.letter == 'X' ? fmt::format("{:X}", bits) : fmt::format("{:x}", bits);
        if (static_cast<int>(digits.size()) < standard.precision)
            digits.insert(0, static_cast<std::size_t>(standard.precision) - digits.size(), '0');
        return digits;
    }
    default:
        return StandardNumber(FromUnsigned(magnitude, negative), standard.letter, standard.precision, format, type);
    }
}

template <class F>
std::string FormatFloating(F value, std::string_view format) {
    constexpr bool single = std::is_same_v<F, float>;
    const char* type = single ? "a float" : "a double";
    // NaN and the infinities have no digits to lay out. They return before the specifier is
    // parsed, so even an invalid specifier raises no error for them.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    const Specifier standard = ParseSpecifier(format);
    Number n;
    n.floating = true;
    switch (standard.letter) {
    case '\0': {
        n.d = ExactDigits(static_cast<double>(value));
        // This first rounding removes the binary tail before the pattern rounds again. The double
        // 2.675 becomes "2675" here, so "0.##" prints "2.68", while F2 works on the exact digits
        // and prints "2.67".
        RoundNumber(n, single ? kFloatCustomDigits : kDoubleCustomDigits);
        return CustomNumber(std::move(n), format);
    }
    case 'R':
    case 'r':
    case 'G':
    case 'g':
        // R ignores its precision, and G with none or 0 behaves the same way: both give the
        // shortest text. G with a positive precision goes on to the exact digits below.
        if (standard.precision <= 0 || standard.letter == 'R' || standard.letter == 'r') {
            std::string text =
                single ? FloatToString(static_cast<float>(value)) : DoubleToString(static_cast<double>(value));
            if (standard.letter == 'g' || standard.letter == 'r') {
                for (char& ch : text) {
                    if (ch == 'E')
                        ch = 'e';
                }
            }
            return text;
        }
        break;
    case 'D':
    case 'd':
    case 'X':
    case 'x':
        ThrowSpecifier(format, type);
    default:
        break;
    }
    n.d = ExactDigits(static_cast<double>(value));
    return StandardNumber(std::move(n), standard.letter, standard.precision, format, type);
}

// Char and string arguments ignore their format just as bool does, so a bad specifier on them
// raises no error.
std::string ValueText(const FormatArg& arg, std::string_view format) {
    switch (arg.GetKind()) {
    case FormatArg::Kind::Signed: {
        const std::int64_t v = arg.AsSigned();
        return FormatInteger(Magnitude(v), v < 0, arg, format);
    }
    case FormatArg::Kind::Unsigned:
        return FormatInteger(arg.AsUnsigned(), false, arg, format);
    case FormatArg::Kind::Float:
        return FormatFloating(arg.AsFloat(), format);
    case FormatArg::Kind::Double:
        return FormatFloating(arg.AsDouble(), format);
    case FormatArg::Kind::Bool:
        return arg.AsBool() ? "True" : "False"; // bool ignores the format, as in .NET
    case FormatArg::Kind::Char:
        return std::string(1, arg.AsChar());
    case FormatArg::Kind::String:
        return std::string(arg.AsString());
    }
    return {};
}

/// Characters of UTF-8 text (continuation bytes do not count), for alignment.
std::size_t TextWidth(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) {
        // UTF-8 continuation bytes have the top bits 10. A two-byte letter therefore counts once,
        // and padding lines up by code points rather than bytes.
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u)
            ++n;
    }
    return n;
}

[[noreturn]] void ThrowComposite(std::string_view composite, const std::string& reason) {
    throw FormatError(fmt::format("Format string \"{}\" is invalid: {}", composite, reason));
}

// Both limits are tested after every digit, so the value multiplied by ten next is always below a
// million and stays within int.
constexpr int kIndexLimit = 1000000;
constexpr int kAlignmentLimit = 1000000;

} // namespace

std::string FormatValue(const FormatArg& value, std::string_view format) {
    try {
        return ValueText(value, format);
    } catch (const Bad& bad) {
        throw FormatError(fmt::format("Format is invalid: {}", bad.reason));
    }
}

// Scans from left to right, with pos on the next unread character. Each read inside an item comes
// after a check against len, so a string that ends early is reported instead of read past. An
// argument may be used by several items or by none.
std::string FormatList(std::string_view composite, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(composite.size() + 16 * args.size());
    const std::size_t len = composite.size();
    std::size_t pos = 0;
    while (pos < len) {
        const char ch = composite[pos];
        if (ch == '}') {
            if (pos + 1 < len && composite[pos + 1] == '}') {
                out.push_back('}');
                pos += 2;
                continue;
            }
            ThrowComposite(composite,
                           fmt::format("'}}' at position {} closes no item (write \"}}}}\" for a brace)", pos));
        }
        if (ch != '{') {
            out.push_back(ch);
            ++pos;
            continue;
        }
        if (pos + 1 < len && composite[pos + 1] == '{') {
            out.push_back('{');
            pos += 2;
            continue;
        }
        // A format item: {index[,alignment][:format]}
        const std::size_t itemStart = pos;
        ++pos;
        const auto unclosed = [&]() {
            ThrowComposite(composite, fmt::format("the item at position {} is not closed by '}}'", itemStart));
        };
        if (pos >= len)
            unclosed();
        if (composite[pos] < '0' || composite[pos] > '9')
            ThrowComposite(composite, fmt::format("the item at position {} does not start with an argument index "
                                                  "(write \"{{{{\" for a brace)",
                                                  itemStart));
        int index = 0;
        while (pos < len && composite[pos] >= '0' && composite[pos] <= '9') {
            index = index * 10 + (composite[pos] - '0');
            if (index >= kIndexLimit)
                ThrowComposite(composite, fmt::format("the index of the item at position {} is too large", itemStart));
            ++pos;
        }
        // Checked as soon as the index is complete, so a bad index is reported ahead of a fault
        // later in the same item.
        if (static_cast<std::size_t>(index) >= args.size())
            ThrowComposite(composite, fmt::format("index {} is out of range: {} argument{} given", index, args.size(),
                                                  args.size() == 1 ? "" : "s"));
        while (pos < len && composite[pos] == ' ')
            ++pos;
        // A width of 0 means no alignment. "{0,-6:0.0}" with 2.5 gives width 6 and leftAlign, so
        // "2.5" is followed by three spaces.
        int width = 0;
        bool leftAlign = false;
        if (pos < len && composite[pos] == ',') {
            ++pos;
            while (pos < len && composite[pos] == ' ')
                ++pos;
            if (pos < len && composite[pos] == '-') {
                leftAlign = true;
                ++pos;
            }
            if (pos >= len)
                unclosed();
            if (composite[pos] < '0' || composite[pos] > '9')
                ThrowComposite(composite,
                               fmt::format("the alignment of the item at position {} is not a number", itemStart));
            while (pos < len && composite[pos] >= '0' && composite[pos] <= '9') {
                width = width * 10 + (composite[pos] - '0');
                if (width >= kAlignmentLimit)
                    ThrowComposite(composite,
                                   fmt::format("the alignment of the item at position {} is too large", itemStart));
                ++pos;
            }
            while (pos < len && composite[pos] == ' ')
                ++pos;
        }
        std::string_view itemFormat;
        if (pos < len && composite[pos] == ':') {
            const std::size_t formatStart = ++pos;
            // The format runs to the first '}', so it can't contain one, not even in quotes. In
            // "{0:0}}}" the first brace closes the item and the next two are then read as an
            // escaped brace.
            while (pos < len && composite[pos] != '}') {
                if (composite[pos] == '{')
                    ThrowComposite(composite,
                                   fmt::format("the format of the item at position {} holds a '{{'", itemStart));
                ++pos;
            }
            itemFormat = composite.substr(formatStart, pos - formatStart);
        }
        if (pos >= len)
            unclosed();
        if (composite[pos] != '}')
            ThrowComposite(composite, fmt::format("unexpected '{}' at position {} in the item at position {}",
                                                  composite[pos], pos, itemStart));
        ++pos;

        std::string text;
        try {
            text = ValueText(args[static_cast<std::size_t>(index)], itemFormat);
        } catch (const Bad& bad) {
            // Adds the composite string and the item's index to the bare reason, so the error
            // shows which item failed.
            ThrowComposite(composite, fmt::format("item {{{}}}: {}", index, bad.reason));
        }
        const std::size_t w = TextWidth(text);
        // The comparison comes before the subtraction because both sides are unsigned. Text wider
        // than the alignment gets no padding and is never shortened.
        const auto pad = static_cast<std::size_t>(width) > w ? static_cast<std::size_t>(width) - w : 0;
        if (!leftAlign)
            out.append(pad, ' ');
        out += text;
        if (leftAlign)
            out.append(pad, ' ');
    }
    return out;
}

} // namespace engine
