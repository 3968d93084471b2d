/*
 * Turns marked-up text into a list of styled spans, and parses the colours and sizes its tags
 * name. The parser collects plain characters in a literal buffer and keeps the open styles in two
 * depth counters and two stacks. The buffer takes its style only when it is flushed, so a tag that
 * changes the style must flush before it touches that state. A tag that is unknown, malformed or
 * closes nothing is kept as ordinary text, and styles still open at the end simply run to the end.
 */
#include "engine/ui/RichText.h"

#include "engine/base/NumberText.h"
#include "engine/base/TextCase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Names must be in lower case, since the lookup lowers only the text it is given. Channels are
// packed with red in the highest byte and alpha in the lowest, as FromRgba unpacks them.
struct NamedColor {
    std::string_view name;
    unsigned rgba;
};

// The names the original engine's rich text knows.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffffffu},    {"black", 0x000000ffu},    {"blue", 0x0000ffffu},      {"brown", 0xa52a2affu},
    {"cyan", 0x00ffffffu},    {"darkblue", 0x0000a0ffu}, {"fuchsia", 0xff00ffffu},   {"green", 0x008000ffu},
    {"grey", 0x808080ffu},    {"gray", 0x808080ffu},     {"lightblue", 0xadd8e6ffu}, {"lime", 0x00ff00ffu},
    {"magenta", 0xff00ffffu}, {"maroon", 0x800000ffu},   {"navy", 0x000080ffu},      {"olive", 0x808000ffu},
    {"orange", 0xffa500ffu},  {"purple", 0x800080ffu},   {"red", 0xff0000ffu},       {"silver", 0xc0c0c0ffu},
    {"teal", 0x008080ffu},    {"white", 0xffffffffu},    {"yellow", 0xffff00ffu},
};

// The result is a view into the caller's characters. The casts matter because isspace is undefined
// for negative char values, which bytes above 127 can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Strips one pair of matching quotes and leaves the spaces inside them. A lone quote or a
// mismatched pair stays as it is, which makes the later parse fail.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

Color FromRgba(unsigned v) {
    auto channel = [v](int shift) { return static_cast<float>((v >> shift) & 0xffu) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

std::optional<float> ParseNumber(std::string_view s) {
    float v = 0.0f;
    // from_chars accepts a leading minus but not a plus, so the plus is dropped by hand.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string has to be consumed: "12x" gives no number rather than 12.
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    // The length test has to come first; with a shorter string the subtraction would wrap around
    // and substr would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Accepts percentages, em, px, signed offsets and plain numbers. With a base of 20, "150%" and
// "1.5em" give 30, "+4" gives 24, "-4" gives 16, and "24px" and "24" give 24. Suffixes are tested
// before the sign, so "+50%" is half the base, 10, and not an addition to it.
std::optional<float> ParseSize(std::string_view raw, float base) {
    const std::string value = LowerCase(Unquote(raw));
    std::string_view v = value;
    std::optional<float> size;
    if (EndsWith(v, "%")) {
        if (const auto n = ParseNumber(v.substr(0, v.size() - 1)))
            size = *n * base / 100.0f;
    } else if (EndsWith(v, "em")) {
        if (const auto n = ParseNumber(v.substr(0, v.size() - 2)))
            size = *n * base;
    } else if (EndsWith(v, "px")) {
        size = ParseNumber(v.substr(0, v.size() - 2));
    } else if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
        if (const auto n = ParseNumber(v))
            size = base + *n;
    } else {
        size = ParseNumber(v);
    }
    // Written as a negated comparison so that NaN is refused too; from_chars can read "nan" and
    // "inf". An offset such as "-30" on a base of 20 also ends here.
    if (!size || !(*size > 0.0f) || !std::isfinite(*size))
        return std::nullopt;
    return size;
}

// The value of attribute `key` in "name=Gem" / "name=\"Gem\" x=1"; none when absent.
std::optional<std::string> Attribute(std::string_view attrs, std::string_view key) {
    std::size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && std::isspace(static_cast<unsigned char>(attrs[i])))
            ++i;
        const std::size_t nameStart = i;
        while (i < attrs.size() && attrs[i] != '=' && !std::isspace(static_cast<unsigned char>(attrs[i])))
            ++i;
        // Only the name is lowered, so the key must be passed in lower case, while the value keeps
        // its case.
        const std::string name = LowerCase(attrs.substr(nameStart, i - nameStart));
        if (i >= attrs.size() || attrs[i] != '=')
            return std::nullopt; // a bare word: not an attribute list
        ++i;
        std::size_t valueStart = i, valueEnd = i;
        if (i < attrs.size() && (attrs[i] == '"' || attrs[i] == '\'')) {
            const char quote = attrs[i];
            const std::size_t close = attrs.find(quote, i + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            // Quotes allow spaces inside the value and are left out of the result; scanning goes
            // on after the closing one.
            valueStart = i + 1;
            valueEnd = close;
            i = close + 1;
        } else {
            while (i < attrs.size() && !std::isspace(static_cast<unsigned char>(attrs[i])))
                ++i;
            valueEnd = i;
        }
        if (name == key)
            return std::string(attrs.substr(valueStart, valueEnd - valueStart));
    }
    return std::nullopt;
}

class Parser {
public:
    // The base size stays fixed while tags nest: percentages, em and signed offsets refer to it
    // and not to the enclosing size tag.
    Parser(float baseSize, bool baseBold, bool baseItalic) : base(baseSize), bold(baseBold), italic(baseItalic) {}

    std::vector<RichTextSpan> Run(std::string_view s) {
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '<') {
                // Tried before ordinary tags, because the content must reach the text without
                // being read as markup. A returned index equal to i means there was no such tag
                // here.
                if (const std::size_t end = NoParse(s, i); end != i) {
                    i = end;
                    continue;
                }
                // The tag ends at the first closing bracket, even one inside quotes. When Tag
                // refuses the body, only the opening bracket becomes text and scanning resumes
                // right after it, so a real tag further on is still found.
                const std::size_t close = s.find('>', i + 1);
                if (close != std::string_view::npos && Tag(s.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            literal.push_back(s[i]);
            ++i;
        }
        Flush();
        // Moves the spans out, so a Parser serves one Run.
        return std::move(spans);
    }

private:
    // At a `<noparse>` tag: its content joins the literal text and the index after the closing
    // tag (or the end of the text when it stays open) comes back; anywhere else `at` itself.
    std::size_t NoParse(std::string_view s, std::size_t at) {
        constexpr std::string_view open = "<noparse>";
        constexpr std::string_view close = "</noparse>";
        if (LowerCase(s.substr(at, open.size())) != open)
            return at;
        const std::size_t from = at + open.size();
        std::size_t end = from;
        while (end < s.size() && LowerCase(s.substr(end, close.size())) != close)
            ++end;
        literal.append(s.substr(from, end - from));
        // When the tag stays open, end is already the text's length, and the minimum keeps the
        // returned index from passing it.
        return std::min(end + close.size(), s.size());
    }

    // The innermost colour and size win. Bold and italic combine the base with the open tags, so
    // closing a tag cannot remove a base style. With no colour tag open, the colour stays unset.
    RichTextSpan Style() const {
        RichTextSpan span;
        if (!colors.empty())
            span.color = colors.back();
        span.bold = bold || boldDepth > 0;
        span.italic = italic || italicDepth > 0;
        span.size = sizes.empty() ? base : sizes.back();
        return span;
    }

    static bool SameStyle(const RichTextSpan& a, const RichTextSpan& b) {
        const bool sameColor = a.color.has_value() == b.color.has_value() && (!a.color || *a.color == *b.color);
        return sameColor && a.bold == b.bold && a.italic == b.italic && a.size == b.size;
    }

    // Joins the text to the previous span when the styles match, so an empty bold pair between "a"
    // and "b" still yields one span "ab". A sprite span is never extended, which keeps text after
    // it separate.
    void Flush() {
        if (literal.empty())
            return;
        RichTextSpan span = Style();
        span.text = std::move(literal);
        // A moved-from string has unspecified contents, so it is emptied before new characters are
        // added.
        literal.clear();
        if (!spans.empty() && !spans.back().IsSprite() && SameStyle(spans.back(), span))
            spans.back().text += span.text;
        else
            spans.push_back(std::move(span));
    }

    // Applies the tag when it is one; false leaves it to be shown as text.
    bool Tag(std::string_view body) {
        if (body.empty())
            return false;
        if (body.front() == '/')
            return Close(LowerCase(Trim(body.substr(1))));
        std::size_t nameEnd = 0;
        while (nameEnd < body.size() && body[nameEnd] != '=' &&
               !std::isspace(static_cast<unsigned char>(body[nameEnd])))
            ++nameEnd;
        const std::string name = LowerCase(body.substr(0, nameEnd));
        const std::string_view rest = body.substr(nameEnd);
        const bool hasValue = !rest.empty() && rest.front() == '=';
        const std::string_view value = hasValue ? rest.substr(1) : std::string_view{};
        if (name == "b" || name == "i" || name == "br") {
            if (!Trim(rest).empty())
                return false;
            if (name == "br") {
                // A line break changes no style, so it joins the buffer without a flush.
                literal.push_back('\n');
                return true;
            }
            Flush();
            ++(name == "b" ? boldDepth : italicDepth);
            return true;
        }
        if (name == "color") {
            // The value is checked before the flush, so a refused tag leaves both spans and styles
            // as they were.
            const auto c = hasValue ? RichText::ParseColor(Unquote(value)) : std::nullopt;
            if (!c)
                return false;
            Flush();
            colors.push_back(*c);
            return true;
        }
        if (name == "size") {
            const auto size = hasValue ? ParseSize(value, base) : std::nullopt;
            if (!size)
                return false;
            Flush();
            sizes.push_back(*size);
            return true;
        }
        if (name == "sprite") {
            // A closing slash is removed first; otherwise it would become part of an unquoted
            // name.
            std::string_view attrs = Trim(rest);
            if (!attrs.empty() && attrs.back() == '/')
                attrs = Trim(attrs.substr(0, attrs.size() - 1));
            const auto sprite = Attribute(attrs, "name");
            if (!sprite || sprite->empty())
                return false;
            // The waiting text has to become a span first, or it would end up after the sprite.
            Flush();
            RichTextSpan span = Style();
            span.sprite = *sprite;
            spans.push_back(std::move(span));
            return true;
        }
        return false;
    }

    // Each kind of style is tracked on its own, so tags may overlap: closing bold while a later
    // colour is still open ends only the bold. With nothing of that kind open it returns false,
    // and the tag shows as text.
    bool Close(const std::string& name) {
        if (name == "b" || name == "i") {
            int& depth = name == "b" ? boldDepth : italicDepth;
            if (depth == 0)
                return false;
            Flush();
            --depth;
            return true;
        }
        if (name == "color" || name == "size") {
            const bool empty = name == "color" ? colors.empty() : sizes.empty();
            if (empty)
                return false;
            Flush();
            if (name == "color")
                colors.pop_back();
            else
                sizes.pop_back();
            return true;
        }
        return false;
    }

    float base;
    bool bold;
    bool italic;
    int boldDepth = 0;
    int italicDepth = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::string literal;
    std::vector<RichTextSpan> spans;
};

} // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    value = Trim(value);
    if (value.empty())
        return std::nullopt;
    if (value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8)
            return std::nullopt;
        unsigned v = 0;
        for (const char c : hex) {
            const int d = engine::HexDigitValue(c);
            if (d < 0)
                return std::nullopt;
            // At most eight digits get here, so the value fits in 32 bits.
            v = v * 16u + static_cast<unsigned>(d);
        }
        if (hex.size() <= 4) {
            // Short forms repeat each digit: #F80 is #FF8800.
            const std::size_t n = hex.size();
            unsigned wide = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const unsigned d = (v >> (4 * (n - 1 - i))) & 0xfu;
                wide = (wide << 8) | (d << 4) | d;
            }
            v = wide;
        }
        // Forms without alpha become opaque: 0xFF8800 turns into 0xFF8800FF.
        if (hex.size() == 3 || hex.size() == 6)
            v = (v << 8) | 0xffu;
        return FromRgba(v);
    }
    const std::string name = LowerCase(value);
    for (const NamedColor& c : kNamedColors)
        if (c.name == name)
            return FromRgba(c.rgba);
    return std::nullopt;
}

std::vector<RichTextSpan> RichText::Parse(std::string_view text, float baseSize, bool baseBold, bool baseItalic) {
    return Parser(baseSize, baseBold, baseItalic).Run(text);
}

// Only the opening bracket needs wrapping, since the parser starts a tag nowhere else. One such
// character grows to 20, so the reserved length is just a lower bound.
std::string RichText::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '<')
            out += "<noparse><</noparse>";
        else
            out.push_back(c);
    }
    return out;
}

// Sprite spans carry no text and drop out, line break tags come back as newlines, and refused tags
// remain in the result as written.
std::string RichText::PlainText(std::string_view text) {
    std::string out;
    for (const RichTextSpan& span : Parse(text, 1.0f))
        out += span.text;
    return out;
}

} // namespace engine
