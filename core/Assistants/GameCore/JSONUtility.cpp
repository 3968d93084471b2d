/*
 * Reads JSON text into a tree of values and writes such a tree back as text. Deserialize runs a
 * Reader, whose NextToken picks the parse routine for each value; position, depth and the failure
 * flag are shared by all the routines. Serialize walks the tree with WriteValue, which appends to
 * one string. Both directions recurse once per nested list or map and stop at the same depth
 * limit. Reading is lenient and reports failure as a null value, while writing throws when the
 * nesting is too deep.
 */
#include "core/Assistants/GameCore/JSONUtility.h"

#include "engine/base/NumberText.h"

#include <cmath>
#include <optional>
#include <stdexcept>

// ---------------------------------------------------------------------------------------
// Map

JSONUtility::Map::Map(std::initializer_list<Member> list) {
    // Going through Set means that a repeated key in the list keeps its last value.
    for (const Member& member : list)
        Set(member.key, member.value);
}

// `index` maps each key to its position in `members`, which keeps insertion order. Setting an
// existing key replaces the value in place: a = 1, b = 2, a = 3 leaves a = 3 ahead of b = 2.
void JSONUtility::Map::Set(std::string key, Value value) {
    const auto found = index.find(key);
    if (found != index.end()) {
        members[found->second].value = std::move(value);
        return;
    }
    // The index takes its copy of the key first, because the next line moves the key away;
    // members.size() is the position the new member is about to get.
    index.emplace(key, members.size());
    members.push_back(Member{std::move(key), std::move(value)});
}

// A missing key gives a null pointer, while a key that holds a JSON null gives a pointer to a null
// value.
const JSONUtility::Value* JSONUtility::Map::Find(std::string_view key) const {
    const auto found = index.find(std::string(key));
    return found == index.end() ? nullptr : &members[found->second].value;
}

JSONUtility::Value* JSONUtility::Map::Find(std::string_view key) {
    const auto found = index.find(std::string(key));
    return found == index.end() ? nullptr : &members[found->second].value;
}

namespace {

using TOKEN = JSONUtility::Parser::TOKEN;
using Value = JSONUtility::Value;

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Brackets, commas, colons and quotes end a word without a blank, so in [1,true] the words are 1
// and true.
bool IsWordBreak(char c) {
    return IsWhiteSpace(c) || c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"';
}

// Each branch puts the top bits in the lead byte and six bits in each byte after it: U+20AC
// becomes E2 82 AC. Surrogates are not checked for here; CombineSurrogates has already replaced
// them.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

constexpr char32_t replacementCharacter = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Reads one text: a recursive descent over the tokens, with every look at the text
// bounds-checked. Any unreadable part sets `failed`, and the whole text then reads as nothing.
class Reader {
public:
    explicit Reader(std::string_view text) : json(text) {}

    // Reads one value and stops; text after that value is not looked at. A failure discards the
    // partly built tree, so the caller gets the same null value as for the text null.
    Value ReadAll() {
        Value value = ParseByToken(NextToken());
        return failed ? Value() : value;
    }

private:
    bool AtEnd() const { return pos >= json.size(); }

    void EatWhitespace() {
        while (!AtEnd() && IsWhiteSpace(json[pos]))
            ++pos;
    }

    std::string_view NextWord() {
        const std::size_t start = pos;
        while (!AtEnd() && !IsWordBreak(json[pos]))
            ++pos;
        return json.substr(start, pos - start);
    }

    // Closing brackets and commas are consumed here; an opening bracket, a colon and a
    // quote are left for the routine that handles them; a literal word is consumed.
    TOKEN NextToken() {
        EatWhitespace();
        if (AtEnd())
            return TOKEN::NONE;
        switch (json[pos]) {
        case '{':
            return TOKEN::CURLY_OPEN;
        case '}':
            ++pos;
            return TOKEN::CURLY_CLOSE;
        case '[':
            return TOKEN::SQUARED_OPEN;
        case ']':
            ++pos;
            return TOKEN::SQUARED_CLOSE;
        case ',':
            ++pos;
            return TOKEN::COMMA;
        case '"':
            return TOKEN::STRING;
        case ':':
            return TOKEN::COLON;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return TOKEN::NUMBER;
        default:
            break;
        }
        // An unknown word gives NONE, the same as the end of the text, so the callers treat both
        // as unreadable.
        const std::string_view word = NextWord();
        if (word == "false")
            return TOKEN::FALSE;
        if (word == "true")
            return TOKEN::TRUE;
        if (word == "null")
            return TOKEN::NULL_;
        return TOKEN::NONE;
    }

    // The flag is not reset. Each routine checks it after a nested parse and returns at once, so a
    // failure deep inside unwinds the whole recursion.
    Value Fail() {
        failed = true;
        return Value();
    }

    // A value position must hold a value; a stray bracket, colon, comma or word is unreadable.
    Value ParseByToken(TOKEN token) {
        switch (token) {
        case TOKEN::STRING:
            return ParseString();
        case TOKEN::NUMBER:
            return ParseNumber();
        case TOKEN::CURLY_OPEN:
            return ParseObject();
        case TOKEN::SQUARED_OPEN:
            return ParseArray();
        case TOKEN::TRUE:
            return Value(true);
        case TOKEN::FALSE:
            return Value(false);
        case TOKEN::NULL_:
            return Value();
        default:
            return Fail();
        }
    }

    Value ParseObject() {
        ++pos; // the opening brace
        // Each level costs a stack frame, so the limit bounds the recursion. The count goes down
        // only on a proper close; after a failure it no longer matters.
        if (++depth > JSONUtility::maxDepth)
            return Fail();
        JSONUtility::Map map;
        while (!failed) {
            switch (NextToken()) {
            // Commas are skipped without being counted, here and in arrays, so [1,,2], [1 2] and
            // [1,2,] all read as two items.
            case TOKEN::COMMA:
                continue;
            case TOKEN::CURLY_CLOSE:
                --depth;
                return Value(std::move(map));
            case TOKEN::STRING: {
                Value key = ParseString();
                if (failed)
                    return Value();
                if (NextToken() != TOKEN::COLON)
                    return Fail();
                // NextToken leaves the colon in place, so it has to be stepped over before the
                // value is looked for.
                ++pos; // the colon
                Value value = ParseByToken(NextToken());
                if (failed)
                    return Value();
                // A repeated key takes the later value and keeps its first position.
                map.Set(key.AsString(), std::move(value));
                break;
            }
            default: // the end of the text, or a key that is not a text
                return Fail();
            }
        }
        return Value();
    }

    Value ParseArray() {
        ++pos; // the opening bracket
        if (++depth > JSONUtility::maxDepth)
            return Fail();
        JSONUtility::List list;
        while (!failed) {
            const TOKEN token = NextToken();
            switch (token) {
            case TOKEN::NONE:
                return Fail();
            case TOKEN::COMMA:
                continue;
            case TOKEN::SQUARED_CLOSE:
                --depth;
                return Value(std::move(list));
            // A closing brace or a colon also lands here, and ParseByToken turns it into a
            // failure.
            default: {
                Value value = ParseByToken(token);
                if (failed)
                    return Value();
                list.push_back(std::move(value));
                break;
            }
            }
        }
        return Value();
    }

    // Bytes other than the quote and the backslash are copied unchanged, with no check for control
    // characters or valid UTF-8. Going byte by byte is enough because the bytes of a multi-byte
    // UTF-8 character do not match either of those two.
    Value ParseString() {
        ++pos; // the opening quote
        std::string text;
        while (true) {
            if (AtEnd())
                return Fail(); // no closing quote
            const char c = json[pos++];
            if (c == '"')
                return Value(std::move(text));
            if (c != '\\') {
                text += c;
                continue;
            }
            if (AtEnd())
                return Fail();
            const char escape = json[pos++];
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                text += escape;
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'u': {
                const auto unit = ReadHexUnit();
                if (!unit)
                    return Fail();
                AppendUtf8(text, CombineSurrogates(*unit));
                break;
            }
            // The backslash goes with the letter, so a\qb reads as ab.
            default: // an unknown escape letter is dropped
                break;
            }
        }
    }

    // Four hexadecimal digits at pos, consumed; none when fewer are left or one is not hex.
    std::optional<char32_t> ReadHexUnit() {
        // pos does not pass the end of the text, so this subtraction cannot wrap round.
        if (json.size() - pos < 4)
            return std::nullopt;
        char32_t unit = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const int digit = engine::HexDigitValue(json[pos + i]);
            if (digit < 0)
                return std::nullopt;
            unit = unit * 16 + static_cast<char32_t>(digit);
        }
        // pos moves only after all four digits were read; a failed read leaves it where it was.
        pos += 4;
        return unit;
    }

    // A high surrogate directly followed by an escaped low surrogate is one code point; a
    // surrogate on its own is not text and reads as U+FFFD.
    char32_t CombineSurrogates(char32_t unit) {
        if (IsLowSurrogate(unit))
            return replacementCharacter;
        if (!IsHighSurrogate(unit))
            return unit;
        // Six characters are needed: the backslash, the u and four digits.
        if (json.size() - pos >= 6 && json[pos] == '\\' && json[pos + 1] == 'u') {
            const std::size_t saved = pos;
            pos += 2;
            const auto low = ReadHexUnit();
            if (low && IsLowSurrogate(*low))
                return 0x10000 + ((unit - 0xD800) << 10) + (*low - 0xDC00);
            pos = saved; // leave the next escape to be read on its own
        }
        return replacementCharacter;
    }

    // Words that a double cannot hold, and NaN or Infinity, are unreadable here.
    static std::optional<double> ReadDouble(std::string_view word) {
        const std::optional<double> value = engine::ParseDouble(word);
        if (value && std::isfinite(*value))
            return value;
        return std::nullopt;
    }

    // An optional minus and at least one digit; a lone minus is refused.
    static bool IsIntegerWord(std::string_view word) {
        std::size_t i = !word.empty() && word[0] == '-' ? 1 : 0;
        if (i == word.size())
            return false;
        for (; i < word.size(); ++i) {
            if (word[i] < '0' || word[i] > '9')
                return false;
        }
        return true;
    }

    // A number is the next word: with a point it reads as a double, otherwise as a 64-bit
    // integer; a word that does not read gives 0 of that kind. A word in exponent form, or
    // an integer too large for 64 bits, reads as a double instead of losing its value.
    Value ParseNumber() {
        const std::string_view word = NextWord();
        // The point is tested first so that 1.0 stays a double and does not turn into an integer.
        if (word.find('.') != std::string_view::npos)
            return Value(ReadDouble(word).value_or(0.0));
        if (const std::optional<std::int64_t> integer = engine::ParseLong(word))
            return Value(*integer);
        // 1e3 becomes the double 1000. 1e400 does not fit a double and falls through to the
        // integer 0, without failing the text.
        if (word.find_first_of("eE") != std::string_view::npos || IsIntegerWord(word)) {
            if (const std::optional<double> number = ReadDouble(word))
                return Value(*number);
        }
        return Value(std::int64_t{0});
    }

    std::string_view json;
    std::size_t pos = 0;
    int depth = 0;
    bool failed = false;
};

// ---------------------------------------------------------------------------------------
// Writing

// Decodes one UTF-8 sequence at pos and moves past it; a malformed byte gives U+FFFD and
// moves past that byte alone.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    // The caller must make sure that pos is inside the text. The unsigned cast keeps bytes from
    // 0x80 up positive where char is signed.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The smallest code point that needs this length. It catches overlong forms: C0 AF decodes to
    // 0x2F, below 0x80, and is refused.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return replacementCharacter;
    }
    if (text.size() - pos < length) {
        ++pos;
        return replacementCharacter;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            // Moving one byte rather than the whole length lets a good character right after a
            // broken sequence still be read.
            ++pos;
            return replacementCharacter;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++pos;
        return replacementCharacter;
    }
    pos += length;
    return codePoint;
}

void AppendUnitEscape(std::string& out, char32_t unit) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\u";
    out += digits[(unit >> 12) & 0xF];
    out += digits[(unit >> 8) & 0xF];
    out += digits[(unit >> 4) & 0xF];
    out += digits[unit & 0xF];
}

void WriteString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = DecodeUtf8(text, pos);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c >= 32 && c <= 126) {
                out += static_cast<char>(c);
            } else if (c < 0x10000) {
                AppendUnitEscape(out, c);
            } else {
                // Outside the basic plane a character is written as its two UTF-16 units.
                const char32_t v = c - 0x10000;
                // The reverse of CombineSurrogates: 0x1F600 leaves v = 0xF600, whose upper bits
                // 0x3D give d83d and whose lower ten bits 0x200 give de00.
                AppendUnitEscape(out, 0xD800 + (v >> 10));
                AppendUnitEscape(out, 0xDC00 + (v & 0x3FF));
            }
            break;
        }
    }
    out += '"';
}

// `depth` counts the lists and maps around this value. Simple values return from the switch, so
// the limit below applies to containers alone.
void WriteValue(std::string& out, const Value& value, int depth) {
    switch (value.GetKind()) {
    case Value::Kind::Null:
        out += "null";
        return;
    case Value::Kind::Boolean:
        out += value.AsBool() ? "true" : "false";
        return;
    case Value::Kind::Integer:
        out += std::to_string(value.AsInteger());
        return;
    case Value::Kind::UnsignedInteger:
        out += std::to_string(value.AsUnsignedInteger());
        return;
    case Value::Kind::Float:
        // JSON has no NaN or infinity; null keeps the text readable.
        out += std::isfinite(value.AsFloat()) ? engine::FloatToString(value.AsFloat()) : "null";
        return;
    case Value::Kind::Double:
        out += std::isfinite(value.AsDouble()) ? engine::DoubleToString(value.AsDouble()) : "null";
        return;
    case Value::Kind::String:
        WriteString(out, value.AsString());
        return;
    case Value::Kind::List:
    case Value::Kind::Map:
        break;
    }
    // The outermost container has depth 0, so exactly maxDepth nested containers pass, the same
    // number the Reader accepts.
    if (depth >= JSONUtility::maxDepth)
        throw std::length_error("JSON value is nested deeper than " + std::to_string(JSONUtility::maxDepth) +
                                " levels and cannot be written");
    if (value.IsList()) {
        out += '[';
        bool first = true;
        for (const Value& item : value.AsList()) {
            // The comma goes before every item but the first, so an empty list is written as [].
            if (!first)
                out += ',';
            first = false;
            WriteValue(out, item, depth + 1);
        }
        out += ']';
        return;
    }
    out += '{';
    bool first = true;
    // Members come out in insertion order, and their keys get the same escaping as text values.
    for (const JSONUtility::Member& member : value.AsMap()) {
        if (!first)
            out += ',';
        first = false;
        WriteString(out, member.key);
        out += ':';
        WriteValue(out, member.value, depth + 1);
    }
    out += '}';
}

} // namespace

// Strings are copied into the result while reading, so the text has to live only for the duration
// of the call.
JSONUtility::Value JSONUtility::Deserialize(std::string_view json) { return Reader(json).ReadAll(); }

// When WriteValue throws on too deep a value, the partly written text is lost with `out` and the
// caller gets the exception alone.
std::string JSONUtility::Serialize(const Value& value) {
    std::string out;
    WriteValue(out, value, 0);
    return out;
}
