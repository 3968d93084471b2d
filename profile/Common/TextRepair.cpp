/*
 * Checks and repairs UTF-8 text one sequence at a time. Decode judges the sequence at a position;
 * IsUtf8 stops at the first malformed one, while Repair copies good sequences and puts U+FFFD in
 * place of bad ones. The XML variant also replaces well-formed characters that IsXmlChar refuses.
 */
#include "profile/Common/TextRepair.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

/// The length of the well-formed UTF-8 sequence at `at`, with its code point; 0 when malformed.
/// `bad` receives how many bytes the malformed part spans (the maximal subpart, at least 1).
std::size_t Decode(std::string_view text, std::size_t at, std::uint32_t& codePoint, std::size_t& bad) {
    // Unsigned, because a plain char may be negative for bytes from 0x80 up and would fail the
    // range tests.
    const auto b0 = static_cast<unsigned char>(text[at]);
    bad = 1;
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        codePoint = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        codePoint = b0 & 0x0Fu;
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // be a surrogate.
        if (b0 == 0xE0)
            low = 0xA0;
        if (b0 == 0xED)
            high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        codePoint = b0 & 0x07u;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        if (b0 == 0xF0)
            low = 0x90;
        if (b0 == 0xF4)
            high = 0x8F;
    } else {
        // Continuation bytes 80 to BF and the bytes C0, C1 and F5 to FF cannot start a sequence.
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size())
            return 0;
        const auto b = static_cast<unsigned char>(text[at + k]);
        const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi)
            return 0;
        // Each further byte adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is U+20AC.
        codePoint = (codePoint << 6) | (b & 0x3Fu);
        // Counts only bytes accepted so far. For E2 82 followed by "A" it ends at 2, so the pair
        // becomes one U+FFFD and "A" is kept.
        bad = k + 1;
    }
    return length;
}

bool IsXmlChar(std::uint32_t c) {
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

std::string Repair(std::string_view text, bool forXml) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t c = 0;
        std::size_t bad = 1;
        const std::size_t length = Decode(text, i, c, bad);
        if (length == 0) {
            out += kReplacement;
            // `bad` is at least 1, so the loop moves on even at a broken byte.
            i += bad;
        } else if (forXml && !IsXmlChar(c)) {
            out += kReplacement;
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

} // namespace

bool TextRepair::IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t c = 0;
        std::size_t bad = 1;
        const std::size_t length = Decode(text, i, c, bad);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string TextRepair::ToUtf8(std::string_view text) {
    if (IsUtf8(text))
        return std::string(text);
    return Repair(text, false);
}

// Has no shortcut for well-formed text, since that can still hold control characters.
std::string TextRepair::ToXmlText(std::string_view text) { return Repair(text, true); }
