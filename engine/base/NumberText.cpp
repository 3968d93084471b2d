/*
 * Turns numbers into text and back by fixed rules that ignore the locale. Writing goes through
 * DecimalDigits: a value is printed by to_chars or fmt, its digits are gathered and stripped of
 * outer zeros, and GeneralText then chooses plain or scientific layout. Reading trims white space,
 * takes off the sign and checks every character by hand, so text with a bad tail gives none rather
 * than a partial number. The functions share no state.
 */
#include "engine/base/NumberText.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace engine {
namespace {

// Compares character codes directly, so a negative char simply gives false, whereas std::isspace
// would be undefined for it.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsWhite(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds only A to Z, on copies of the characters; bytes outside ASCII must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

/// Sign and magnitude of integer text; none on junk or when the magnitude passes `limit`.
std::optional<std::pair<bool, std::uint64_t>> ParseMagnitude(std::string_view text, std::uint64_t positiveLimit,
                                                             std::uint64_t negativeLimit) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    // The negative limit is one larger in two's complement, so the sign has to be known before the
    // digits are read.
    const std::uint64_t limit = negative ? negativeLimit : positiveLimit;
    std::uint64_t value = 0;
    for (char c : s) {
        if (!IsDigit(c))
            return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so value cannot wrap. With limit 2147483647 and value
        // 214748364, a next digit 7 gives (limit - 7) / 10 = 214748364 and passes, while 8 gives
        // 214748363 and is refused.
        if (value > (limit - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    return std::make_pair(negative, value);
}

/// Removes leading and trailing zeros of `d.digits`, keeping the value.
void Normalize(DecimalDigits& d) {
    std::size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    d.digits.erase(0, lead);
    // The decimal point stands before the first digit, so each leading zero dropped lowers the
    // scale by one: "075" with scale 1 becomes "75" with scale 0. Trailing zeros carry no weight
    // and leave the scale alone.
    d.scale -= static_cast<int>(lead);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Zero must end up in one form, whatever scale it came with.
    if (d.digits.empty())
        d.scale = 0;
}

/// Reads to_chars/fmt scientific text "d.ddde+XX" (no sign) into digits.
DecimalDigits FromScientific(std::string_view text, bool negative) {
    DecimalDigits d;
    d.negative = negative;
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, e);
    for (char c : mantissa) {
        if (IsDigit(c))
            d.digits.push_back(c);
    }
    int exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view ex = text.substr(e + 1);
        // from_chars accepts a minus sign but not a plus.
        if (!ex.empty() && ex.front() == '+')
            ex.remove_prefix(1);
        std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
    }
    // d.ddd x 10^e equals 0.dddd x 10^(e+1), so "1.5e+20" gives digits "15" and scale 21.
    d.scale = exponent + 1;
    Normalize(d);
    return d;
}

template <class F>
DecimalDigits Shortest(F value) {
    const bool negative = std::signbit(value);
    // Zero has no significant digit, so it skips the text step and keeps just its sign.
    if (value == 0)
        return DecimalDigits{negative, {}, 0};
    char buf[64];
    // fabs keeps the type F, so a float gets the float overload and 0.1f yields the single digit
    // "1", not the longer digits of its double value.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    return FromScientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), negative);
}

/// Decimal exponent (position of the first significant digit) of validated float text,
/// saturated; tells an overflow from an underflow when from_chars reports a range error.
long long MagnitudeOf(std::string_view body) {
    long long exponent = 0;
    const std::size_t e = body.find_first_of("eE");
    if (e != std::string_view::npos) {
        std::string_view ex = body.substr(e + 1);
        bool neg = false;
        if (!ex.empty() && (ex.front() == '+' || ex.front() == '-')) {
            neg = ex.front() == '-';
            ex.remove_prefix(1);
        }
        for (char c : ex) {
            // Capping at every step keeps a very long exponent from overflowing.
            exponent = std::min<long long>(exponent * 10 + (c - '0'), 1000000000LL);
        }
        if (neg)
            exponent = -exponent;
    }
    const std::string_view mantissa = body.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const std::string_view intPart = mantissa.substr(0, point);
    const std::string_view fracPart = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    const std::size_t firstInt = intPart.find_first_not_of('0');
    long long position;
    // Counts as DecimalDigits::scale does: "250" gives 3, "0.5" gives 0 and "0.001" gives -2,
    // before the exponent is added.
    if (firstInt != std::string_view::npos) {
        position = static_cast<long long>(intPart.size() - firstInt);
    } else {
        const std::size_t firstFrac = fracPart.find_first_not_of('0');
        if (firstFrac == std::string_view::npos)
            return -1; // all zeros: zero whatever the exponent
        position = -static_cast<long long>(firstFrac);
    }
    return position + exponent;
}

template <class F>
std::optional<F> ParseFloating(std::string_view text) {
    std::string_view s = Trim(text);
    bool negative = false;
    std::string_view unsignedPart = s;
    if (!unsignedPart.empty() && (unsignedPart.front() == '+' || unsignedPart.front() == '-')) {
        negative = unsignedPart.front() == '-';
        unsignedPart.remove_prefix(1);
    }
    // A sign before NaN is accepted but has no effect on the result.
    if (EqualsNoCase(unsignedPart, "nan"))
        return std::numeric_limits<F>::quiet_NaN();
    if (EqualsNoCase(unsignedPart, "infinity"))
        return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();

    // Validate the grammar ourselves: from_chars also takes "inf", "nan(...)" and stops early.
    std::size_t i = 0;
    const std::size_t n = unsignedPart.size();
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < n && IsDigit(unsignedPart[i])) {
        ++i;
        ++intDigits;
    }
    if (i < n && unsignedPart[i] == '.') {
        ++i;
        while (i < n && IsDigit(unsignedPart[i])) {
            ++i;
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    if (i < n && (unsignedPart[i] == 'e' || unsignedPart[i] == 'E')) {
        ++i;
        if (i < n && (unsignedPart[i] == '+' || unsignedPart[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < n && IsDigit(unsignedPart[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    // Anything left over, such as the "f" in "1.5f", makes the whole text invalid.
    if (i != n)
        return std::nullopt;

    F value{};
    // Gets the part without its sign because from_chars refuses a leading plus. The sign is put
    // back at the end, so "-0" and a negative underflow both give negative zero.
    const auto r = std::from_chars(unsignedPart.data(), unsignedPart.data() + n, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves value unchanged on a range error and does not tell which end was
        // passed. Such numbers lie far from 1, so the sign of the magnitude decides: "1e400" gives
        // 401 and is refused, "1e-400" gives -399 and becomes zero.
        if (MagnitudeOf(unsignedPart) > 0)
            return std::nullopt; // overflow
        value = F(0);            // underflow
    } else if (r.ec != std::errc() || r.ptr != unsignedPart.data() + n) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

template <class F>
std::string ShortestText(F value, int precision) {
    // NaN and the infinities must leave here, since ShortestDigits needs a finite value.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    const DecimalDigits d = ShortestDigits(value);
    // The limit grows with the digit count, so digits that are needed stay in plain layout: the
    // float 12345678 has 8 digits and scale 8 and prints in full, while 1e7 has one digit and
    // scale 8, past 7, and prints as "1E+07".
    return GeneralText(d, std::max(static_cast<int>(d.digits.size()), precision));
}

} // namespace

// maxDigits only chooses the layout; no digit is cut or rounded. With maxDigits 7, digits "15" and
// scale 3 give "150", and digits "5" with scale -4 give "5E-05".
std::string GeneralText(const DecimalDigits& number, int maxDigits, char expChar) {
    std::string out;
    if (number.negative)
        out.push_back('-');
    int digPos = number.scale;
    bool scientific = false;
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    std::size_t next = 0;
    const std::string& dig = number.digits;
    if (digPos > 0) {
        do {
            // Pads with zeros when the scale is larger than the digit count.
            out.push_back(next < dig.size() ? dig[next++] : '0');
        } while (--digPos > 0);
    } else {
        out.push_back('0');
    }
    // After the loop digPos is 0, so only leftover digits bring a point. A negative digPos stands
    // for zeros between the point and the first digit.
    if (next < dig.size() || digPos < 0) {
        out.push_back('.');
        while (digPos < 0) {
            out.push_back('0');
            ++digPos;
        }
        out.append(dig, next, std::string::npos);
    }
    if (scientific) {
        // Scientific layout puts one digit before the point, hence one less than the scale.
        int e = dig.empty() ? 0 : number.scale - 1;
        out.push_back(expChar);
        out.push_back(e < 0 ? '-' : '+');
        if (e < 0)
            e = -e;
        if (e < 10)
            out.push_back('0');
        out += std::to_string(e);
    }
    return out;
}

DecimalDigits ShortestDigits(float value) { return Shortest(value); }
DecimalDigits ShortestDigits(double value) { return Shortest(value); }

DecimalDigits ExactDigits(double value) {
    const bool negative = std::signbit(value);
    const double a = std::fabs(value);
    if (a == 0)
        return DecimalDigits{negative, {}, 0};
    // a = m * 2^e2 with m odd: exactly max(0, -e2) decimal places, so fixed notation with that
    // precision prints the value exactly (no rounding).
    int e = 0;
    const double frac = std::frexp(a, &e);
    // frac is in [0.5, 1), so scaling by 2^53 gives a whole number holding the full mantissa. It
    // cannot be 0 here, so the loop below ends.
    auto m = static_cast<std::uint64_t>(std::ldexp(frac, 53));
    int e2 = e - 53;
    while ((m & 1u) == 0) {
        m >>= 1;
        ++e2;
    }
    // For 0.75 the loop leaves m = 3 and e2 = -2, so two places are printed, and "0.75" ends as
    // digits "75" with scale 0.
    const int places = e2 < 0 ? -e2 : 0;
    fmt::memory_buffer buf;
    fmt::format_to(std::back_inserter(buf), "{:.{}f}", a, places);
    const std::string_view text(buf.data(), buf.size());
    DecimalDigits d;
    d.negative = negative;
    const std::size_t point = text.find('.');
    const std::string_view intPart = text.substr(0, point);
    d.digits.assign(intPart.begin(), intPart.end());
    d.scale = static_cast<int>(intPart.size());
    if (point != std::string_view::npos)
        d.digits.append(text.substr(point + 1));
    Normalize(d);
    return d;
}

std::string FloatToString(float value) { return ShortestText(value, 7); }
std::string DoubleToString(double value) { return ShortestText(value, 15); }

std::optional<int> ParseInt(std::string_view text) {
    const auto r = ParseMagnitude(text, 2147483647ULL, 2147483648ULL);
    if (!r)
        return std::nullopt;
    // The magnitude can be 2147483648, which int cannot hold, so the negation is done in 64 bits.
    const auto v = static_cast<std::int64_t>(r->second);
    return static_cast<int>(r->first ? -v : v);
}

std::optional<std::int64_t> ParseLong(std::string_view text) {
    const auto r = ParseMagnitude(text, 9223372036854775807ULL, 9223372036854775808ULL);
    if (!r)
        return std::nullopt;
    // Negate in unsigned arithmetic: the magnitude of INT64_MIN does not fit a signed value.
    const std::uint64_t bits = r->first ? (~r->second + 1u) : r->second;
    return static_cast<std::int64_t>(bits);
}

std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }

} // namespace engine
