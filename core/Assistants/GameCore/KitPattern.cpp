/*
 * Matches single pattern elements at a position in a text. The position is a cursor shared with
 * the caller: a matcher moves it only past what it matched, so after a failure the caller can try
 * something else from the same place. Matched text comes back as a view into the caller's
 * characters, which must outlive it.
 */
#include "core/Assistants/GameCore/KitPattern.h"

#include <stdexcept>
#include <string>

namespace Tavrik::GameCore::KitPattern {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A position at the end gives 0, which lets Decimal ask for the run behind a point that closes the
// text.
std::size_t DigitRun(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end - pos;
}

} // namespace

std::optional<std::string_view> Digits(std::string_view text, std::size_t& pos) {
    const std::size_t count = DigitRun(text, pos);
    if (count == 0)
        return std::nullopt;
    const std::string_view digits = text.substr(pos, count);
    pos += count;
    return digits;
}

std::optional<std::string_view> SignedDigits(std::string_view text, std::size_t& pos) {
    // The sign is stepped over on a copy, so a lone "-" fails with pos still in front of it.
    std::size_t p = pos;
    if (p < text.size() && text[p] == '-')
        ++p;
    const std::size_t count = DigitRun(text, p);
    if (count == 0)
        return std::nullopt;
    const std::string_view number = text.substr(pos, p + count - pos);
    pos = p + count;
    return number;
}

std::optional<std::string_view> Decimal(std::string_view text, std::size_t& pos) {
    // `\d*\.?\d+` accepts "5", "1.5" and ".5" but not "1." or "."; what follows a number
    // in the kit's patterns is never a digit or a point, so no backtracking is needed.
    std::size_t p = pos + DigitRun(text, pos);
    const bool integerDigits = p > pos;
    if (p < text.size() && text[p] == '.') {
        const std::size_t fraction = DigitRun(text, p + 1);
        if (fraction == 0)
            return std::nullopt;
        // The 1 is the point itself: in "1.5" p goes from 1 to 3, in ".5" from 0 to 2.
        p += 1 + fraction;
    } else if (!integerDigits) {
        return std::nullopt;
    }
    const std::string_view number = text.substr(pos, p - pos);
    pos = p;
    return number;
}

bool Char(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

void SkipSpaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size()) {
        const char c = text[pos];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            break;
        ++pos;
    }
}

void ThrowFormatError(std::string_view raw, std::string_view typeName, std::string_view format) {
    std::string message = "Can't to parse \"";
    message += raw;
    message += "\" to ";
    message += typeName;
    message += " format. It must have next format: ";
    message += format;
    throw std::invalid_argument(message);
}

} // namespace Tavrik::GameCore::KitPattern
