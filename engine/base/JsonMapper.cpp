/*
 * Reads JSON text into an ordered tree and walks it through small cursors, each a pointer to one
 * node plus the file name and JSON pointer that lead there. Text passes a bracket scan before the
 * parser sees it. Going into a field or element yields a new cursor with a longer pointer, and the
 * typed readers check kind and range before converting. A mismatch ends in Fail, which throws a
 * JsonError carrying the cursor's place. Cursors do not own their node, so the tree must outlive
 * them; the write helpers assign straight into a tree node instead.
 */
#include "engine/base/JsonMapper.h"

#include "engine/base/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>
#include <utility>

using OrderedJson = nlohmann::ordered_json;

namespace engine {
namespace {

/// Doubles from here on round to infinity as floats (halfway between FLT_MAX and 2^128);
/// anything below rounds to a finite float.
constexpr double kFloatOverflow = 0x1.ffffffp127;

/// A key as a JSON pointer token: '~' is written "~0" and '/' is written "~1".
std::string PointerToken(std::string_view key) {
    // Escapes in a single pass, so a '~' written here is not escaped again: "a/b~c" becomes
    // "a~1b~0c".
    std::string token;
    token.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            token += "~0";
        else if (c == '/')
            token += "~1";
        else
            token.push_back(c);
    }
    return token;
}

std::string WhereText(const std::string& file, const std::string& pointer) {
    return (file.empty() ? std::string() : file + ": ") + (pointer.empty() ? std::string("(root)") : pointer);
}

} // namespace

// The base class is initialised first, so the message is built from f, p and what before the
// members move them away.
JsonError::JsonError(std::string f, std::string p, std::string what)
    : std::runtime_error(WhereText(f, p) + ": " + what), file(std::move(f)), pointer(std::move(p)),
      problem(std::move(what)) {}

// Takes a finished message because a syntax error has no pointer to show; the public constructor
// would put "(root)" into it.
JsonError::JsonError(const std::string& message, std::string f, std::string p, std::string what)
    : std::runtime_error(message), file(std::move(f)), pointer(std::move(p)), problem(std::move(what)) {}

JsonError JsonError::Syntax(std::string f, std::string what) {
    // Composed before the call below, which moves f and what away.
    std::string message = (f.empty() ? std::string() : f + ": ") + what;
    return JsonError(message, std::move(f), {}, std::move(what));
}

// Keeps the address of v, so passing a temporary would leave the cursor dangling.
JsonMapper::JsonMapper(const OrderedJson& v, std::string f, std::string p)
    : value(&v), file(std::move(f)), pointer(std::move(p)) {}

void JsonMapper::CheckNesting(std::string_view text, std::string_view fileName, int maxDepth) {
    int depth = 0;
    bool inString = false;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            // Brackets inside a string are text and must not count. Line breaks are not counted
            // here either, as valid JSON has no raw one inside a string.
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            // With maxDepth 2, "[[[" throws at the third bracket: i is 2 and lineStart 0, so it
            // reports column 3. Columns count bytes, not characters.
            if (++depth > maxDepth)
                throw JsonError::Syntax(std::string(fileName), "arrays and objects are nested more than " +
                                                                   std::to_string(maxDepth) + " deep at line " +
                                                                   std::to_string(line) + ", column " +
                                                                   std::to_string(i - lineStart + 1));
            break;
        case ']':
        case '}':
            --depth; // a closing bracket too many is the parser's to report
            break;
        case '\n':
            ++line;
            lineStart = i + 1;
            break;
        default:
            break;
        }
    }
}

OrderedJson JsonMapper::Parse(std::string_view text, std::string_view fileName, int maxDepth) {
    // Text that is both too deep and malformed reports the depth, since the scan is over before
    // parsing starts.
    CheckNesting(text, fileName, maxDepth);
    try {
        return OrderedJson::parse(text.begin(), text.end());
    } catch (const OrderedJson::exception& e) {
        // A syntax error ("parse error at line 3, column 7: ...") or a number too large for a
        // double; the message without nlohmann's "[json.exception.parse_error.101] " tag.
        std::string message = e.what();
        // The first "] " closes the tag, so brackets later in the message survive.
        const std::size_t at = message.find("] ");
        if (!message.empty() && message.front() == '[' && at != std::string::npos)
            message.erase(0, at + 2);
        throw JsonError::Syntax(std::string(fileName), message);
    }
}

bool JsonMapper::IsNull() const { return value->is_null(); }
bool JsonMapper::IsObject() const { return value->is_object(); }
bool JsonMapper::IsArray() const { return value->is_array(); }
bool JsonMapper::IsString() const { return value->is_string(); }

bool JsonMapper::Has(std::string_view key) const {
    // A field holding null still counts as present.
    return value->is_object() && value->find(std::string(key)) != value->end();
}

std::optional<JsonMapper> JsonMapper::Find(std::string_view key) const {
    if (!value->is_object())
        Fail("expected an object, got " + Describe());
    // An ordered object keeps its fields in a sequence, so each lookup is a linear search.
    const auto it = value->find(std::string(key));
    if (it == value->end())
        return std::nullopt;
    // From "/quests/3", the key "a/b" gives "/quests/3/a~1b". A null field also comes back as a
    // cursor; only an absent one gives nullopt.
    return JsonMapper(*it, file, pointer + "/" + PointerToken(key));
}

JsonMapper JsonMapper::operator[](std::string_view key) const {
    if (auto field = Find(key))
        return *std::move(field);
    // The error points at the object that lacks the field, since there is no node for the field
    // itself. Fail does not return, so no return follows.
    Fail("missing field \"" + std::string(key) + "\"");
}

JsonMapper JsonMapper::operator[](std::size_t index) const {
    if (!value->is_array())
        Fail("expected an array, got " + Describe());
    // The library's const array access does not check bounds, so this must come first. Index 3 of
    // a three-element array is already refused.
    if (index >= value->size())
        Fail("no element " + std::to_string(index) + " (the array has " + std::to_string(value->size()) + ")");
    return JsonMapper((*value)[index], file, pointer + "/" + std::to_string(index));
}

std::size_t JsonMapper::Size() const {
    // Without this check the library's size() would answer 1 for a number or string and 0 for
    // null, and a scalar would pass as a container.
    if (!value->is_array() && !value->is_object())
        Fail("expected an array or an object, got " + Describe());
    return value->size();
}

std::vector<std::string> JsonMapper::Keys() const {
    if (!value->is_object())
        Fail("expected an object, got " + Describe());
    std::vector<std::string> keys;
    keys.reserve(value->size());
    for (const auto& item : value->items())
        keys.push_back(item.key());
    return keys;
}

std::optional<std::int64_t> JsonMapper::IntegerValue() const {
    // Unsigned comes first because is_number_integer() is also true for unsigned values, and the
    // parser stores non-negative integers as unsigned.
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        // 9223372036854775807 still fits; one more gives nullopt instead of wrapping to a negative
        // number.
        if (u > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    return std::nullopt;
}

std::int64_t JsonMapper::AsInt64() const {
    if (const auto number = IntegerValue())
        return *number;
    // An unsigned value that gets here was refused for its size. An integer literal too long even
    // for unsigned 64 bits is parsed as a double, so it gets the message below, as 3.0 does.
    if (value->is_number_unsigned())
        Fail(Describe() + " is too large for a 64-bit integer");
    Fail("expected an integer, got " + Describe());
}

int JsonMapper::AsInt() const {
    const std::int64_t number = AsInt64();
    if (number < INT32_MIN || number > INT32_MAX)
        Fail(Describe() + " is out of range for a 32-bit integer");
    return static_cast<int>(number);
}

double JsonMapper::AsDouble() const {
    if (!value->is_number())
        Fail("expected a number, got " + Describe());
    // Integers are accepted too; beyond 2^53 they may be rounded to the nearest double.
    return value->get<double>();
}

float JsonMapper::AsFloat() const {
    const double number = AsDouble();
    // Tested before the cast, which is undefined for a finite double outside float's range.
    // Infinities and NaN, which a tree built by code can hold, pass through unchanged.
    if (std::isfinite(number) && std::fabs(number) >= kFloatOverflow)
        Fail(Describe() + " is out of range for a float");
    return static_cast<float>(number);
}

bool JsonMapper::AsBool() const {
    if (!value->is_boolean())
        Fail("expected true or false, got " + Describe());
    return value->get<bool>();
}

std::string JsonMapper::AsString() const {
    if (!value->is_string())
        Fail("expected a string, got " + Describe());
    return value->get_ref<const std::string&>();
}

// The exception gets its own copies of the file and pointer, so it stays valid after the cursor
// and the tree are gone.
void JsonMapper::Fail(std::string_view problem) const { throw JsonError(file, pointer, std::string(problem)); }

// Containers are only named, which keeps messages short and avoids dumping a whole subtree. A
// string keeps its JSON quotes, so "5" and 5 look different in an error.
std::string JsonMapper::Describe() const {
    if (value->is_object())
        return "an object";
    if (value->is_array())
        return "an array";
    // Replace bad UTF-8 in text built by code (parsed text is always valid) rather than throw
    // while reporting another error.
    std::string text = value->dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    // The limit is in bytes: 61 bytes become the first 57 plus "...", 60 in all, while 60 bytes
    // stay whole.
    if (text.size() > 60)
        text = text.substr(0, 57) + "...";
    return text;
}

double JsonMapper::FloatAsJsonNumber(float number) {
    if (!std::isfinite(number))
        return static_cast<double>(number);
    // The float's shortest text, read as a double, gives that text back when written. Reading
    // it back goes decimal -> double -> float, which rounds twice: for a rare float (7.038531e-26)
    // that lands on the neighbouring float, and then the exact value is written instead.
    if (const auto shortest = ParseDouble(FloatToString(number))) {
        const auto back = static_cast<float>(*shortest);
        // 0.0 == -0.0 holds, so the sign bit is compared separately to keep a negative zero
        // negative.
        if (back == number && std::signbit(back) == std::signbit(number))
            return *shortest;
    }
    // Widening a float to double is exact, so casting this back gives the same float.
    return static_cast<double>(number);
}

void JsonMapper::WriteFloat(OrderedJson& out, float number) {
    // Throws before the assignment, so out keeps its old value on failure.
    if (!std::isfinite(number))
        throw std::invalid_argument("JSON has no number for " + FloatToString(number));
    out = FloatAsJsonNumber(number);
}

void JsonMapper::WriteString(OrderedJson& out, std::string_view text) { out = std::string(text); }

} // namespace engine
