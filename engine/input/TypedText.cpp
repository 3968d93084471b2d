#include "engine/input/TypedText.h"

#include <cstdint>
#include <vector>

namespace engine {

namespace {

struct TypedState {
    std::vector<std::string> queue;
    std::string typed; // this frame's text
};

TypedState& S() {
    static TypedState state;
    return state;
}

// The length of the well-formed UTF-8 sequence at `at`, or 0 when it is broken (a stray
// continuation byte, a cut or overlong sequence, a surrogate, a value above U+10FFFF) or a C1
// control character.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead < 0x80u)
        return 1;
    if ((lead & 0xE0u) == 0xC0u) {
        length = 2;
        value = lead & 0x1Fu;
    } else if ((lead & 0xF0u) == 0xE0u) {
        length = 3;
        value = lead & 0x0Fu;
    } else if ((lead & 0xF8u) == 0xF0u) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u)
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3Fu);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFFu || (value >= 0xD800u && value <= 0xDFFFu))
        return 0;
    if (value < 0xA0u)
        return 0; // C1 control characters type nothing either
    return length;
}

} // namespace

const std::string& TypedText::inputString() { return S().typed; }

void TypedText::Inject(std::string_view utf8) {
    std::string clean;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = SequenceLength(utf8, at);
        if (length == 0) {
            ++at; // a broken byte is dropped, the rest is kept
            continue;
        }
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (length > 1 || (lead >= 0x20u && lead != 0x7Fu))
            clean.append(utf8.substr(at, length));
        at += length;
    }
    if (!clean.empty())
        S().queue.push_back(std::move(clean));
}

int TypedText::PendingCount() { return static_cast<int>(S().queue.size()); }

void TypedText::ApplyQueued() {
    TypedState& s = S();
    s.typed.clear();
    for (const std::string& text : s.queue)
        s.typed += text;
    s.queue.clear();
}

} // namespace engine
