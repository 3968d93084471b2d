#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

/// The kit's small JSON reader and writer. JSON maps onto plain containers: an object
/// becomes a `Map` (text keys in insertion order), an array a `List`, and numbers, texts,
/// booleans and null become scalar `Value`s. Numbers without a point read as 64-bit
/// integers, numbers with a point (or an exponent) as doubles.
///
/// The reader is lenient where the kit's texts need it (commas between members and items
/// are skipped, a repeated key replaces the earlier value, text after the first value is
/// ignored) and gives nothing (a null `Value`) for anything it cannot read: a missing
/// closing brace or bracket, an unterminated text, a bad escape, a value position with no
/// value, or nesting deeper than `maxDepth`.
class JSONUtility {
public:
    class Value;
    struct Member;
    using List = std::vector<Value>;

    /// A JSON object: members in insertion order; setting an existing key replaces its
    /// value in place.
    class Map {
    public:
        Map() = default;
        /// Members in order; a repeated key replaces the earlier value.
        Map(std::initializer_list<Member> members);

        void Set(std::string key, Value value);
        const Value* Find(std::string_view key) const; // null when the key is absent
        Value* Find(std::string_view key);             // null when the key is absent
        bool Contains(std::string_view key) const { return Find(key) != nullptr; }

        std::size_t size() const { return members.size(); }
        bool empty() const { return members.empty(); }
        std::vector<Member>::const_iterator begin() const { return members.begin(); }
        std::vector<Member>::const_iterator end() const { return members.end(); }

        /// Same members in the same order.
        friend bool operator==(const Map& x, const Map& y) { return x.members == y.members; }

    private:
        std::vector<Member> members;
        std::unordered_map<std::string, std::size_t> index; // key -> position in members
    };

    /// One value read or to be written.
    class Value {
    public:
        enum class Kind { Null, Boolean, Integer, UnsignedInteger, Float, Double, String, List, Map };

        Value() = default;
        Value(std::nullptr_t) {}
        Value(bool value) : data(value) {}
        /// Integers keep their value: signed ones and unsigned ones up to the 64-bit signed
        /// maximum as Integer, larger unsigned ones as UnsignedInteger.
        template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
                 !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>) Value(T value) {
            if constexpr (std::is_signed_v<T>)
                data = static_cast<std::int64_t>(value);
            else if (static_cast<std::uint64_t>(value) <=
                     static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                data = static_cast<std::int64_t>(value);
            else
                data = static_cast<std::uint64_t>(value);
        }
        Value(float value) : data(value) {}
        Value(double value) : data(value) {}
        /// A single character is a one-character text.
        Value(char value) : data(std::string(1, value)) {}
        /// A null pointer is a null value.
        Value(const char* value) {
            if (value != nullptr)
                data = std::string(value);
        }
        Value(std::string value) : data(std::move(value)) {}
        Value(std::string_view value) : data(std::string(value)) {}
        Value(JSONUtility::List value) : data(std::move(value)) {}
        Value(JSONUtility::Map value) : data(std::move(value)) {}
        // Any other pointer would silently become a boolean.
        template <class T>
        Value(T*) = delete;

        Kind GetKind() const { return static_cast<Kind>(data.index()); }
        bool IsNull() const { return GetKind() == Kind::Null; }
        bool IsBool() const { return GetKind() == Kind::Boolean; }
        bool IsInteger() const { return GetKind() == Kind::Integer; }
        bool IsDouble() const { return GetKind() == Kind::Double; }
        bool IsString() const { return GetKind() == Kind::String; }
        bool IsList() const { return GetKind() == Kind::List; }
        bool IsMap() const { return GetKind() == Kind::Map; }

        // Each throws std::bad_variant_access when the value is of another kind.
        bool AsBool() const { return std::get<bool>(data); }
        std::int64_t AsInteger() const { return std::get<std::int64_t>(data); }
        std::uint64_t AsUnsignedInteger() const { return std::get<std::uint64_t>(data); }
        float AsFloat() const { return std::get<float>(data); }
        double AsDouble() const { return std::get<double>(data); }
        const std::string& AsString() const { return std::get<std::string>(data); }
        const JSONUtility::List& AsList() const { return std::get<JSONUtility::List>(data); }
        JSONUtility::List& AsList() { return std::get<JSONUtility::List>(data); }
        const JSONUtility::Map& AsMap() const { return std::get<JSONUtility::Map>(data); }
        JSONUtility::Map& AsMap() { return std::get<JSONUtility::Map>(data); }

        /// Same kind and same content.
        friend bool operator==(const Value& x, const Value& y) { return x.data == y.data; }

    private:
        // The alternatives are in the order of `Kind`.
        std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double, std::string, JSONUtility::List,
                     JSONUtility::Map>
            data;
    };

    struct Member {
        std::string key;
        Value value;

        friend bool operator==(const Member&, const Member&) = default;
    };

    /// The reader's token kinds. `NULL_` is the literal null (NULL is a macro in C++).
    struct Parser {
        enum class TOKEN {
            NONE = 0,
            CURLY_OPEN = 1,
            CURLY_CLOSE = 2,
            SQUARED_OPEN = 3,
            SQUARED_CLOSE = 4,
            COLON = 5,
            COMMA = 6,
            STRING = 7,
            NUMBER = 8,
            TRUE = 9,
            FALSE = 10,
            NULL_ = 11,
        };
    };

    /// Objects and arrays nested deeper than this make a text unreadable (and a value
    /// unwritable), which keeps the recursion within the stack.
    static constexpr int maxDepth = 256;

    /// The value of the text; a null value when the text is unreadable.
    static Value Deserialize(std::string_view json);
    /// The JSON text of a value, with no white space. Non-finite numbers are written as
    /// null. Throws std::length_error for nesting deeper than `maxDepth`.
    static std::string Serialize(const Value& value);
};
