#pragma once

#include "engine/base/EnumTable.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// A JSON record that does not have the expected shape: the file, the JSON pointer of the
/// value ("/quests/3/price"; "" is the whole document) and the problem.
/// what() reads "<file>: <pointer>: <problem>" (the root shows as "(root)").
class JsonError : public std::runtime_error {
public:
    JsonError(std::string file, std::string pointer, std::string problem);
    /// Text that is not JSON: what() reads "<file>: <problem>", the problem naming line and column.
    static JsonError Syntax(std::string file, std::string problem);

    const std::string& File() const { return file; }
    const std::string& Pointer() const { return pointer; }
    const std::string& Problem() const { return problem; }

private:
    JsonError(const std::string& message, std::string file, std::string pointer, std::string problem);

    std::string file;
    std::string pointer;
    std::string problem;
};

class JsonMapper;

/// How one type reads from and writes to JSON, for types that are not plain numbers, text or
/// enums (a grid coordinate as [x, y], a colour as "#rrggbb"). `read` reports a bad shape with
/// `JsonMapper::Fail`.
template <class T>
struct JsonConverter {
    std::function<T(const JsonMapper&)> read;
    std::function<void(nlohmann::ordered_json&, const T&)> write;
};

/// Reads ordered JSON records field by field, with errors that name the file and the JSON
/// pointer of the bad value. A mapper views a value of a document that must outlive it.
/// Writing goes straight to `nlohmann::ordered_json`; the static helpers below write the values
/// that need care (floats, enums, converted types).
class JsonMapper {
public:
    /// Deepest nesting of arrays and objects that `Parse` accepts unless told otherwise. A JSON
    /// tree is copied, printed and compared by recursion, one call per level, so text from
    /// outside must not choose how deep it gets.
    static constexpr int kMaxDepth = 64;

    JsonMapper(const nlohmann::ordered_json& value, std::string file, std::string pointer = {});

    /// Parses a document; keys keep their order. Throws `JsonError` naming the line and column,
    /// also for arrays and objects nested more than `maxDepth` deep (see `CheckNesting`).
    static nlohmann::ordered_json Parse(std::string_view text, std::string_view file, int maxDepth = kMaxDepth);

    /// Throws `JsonError` naming `file`, line and column when arrays and objects in `text` are
    /// nested more than `maxDepth` deep. A linear scan that builds nothing, so a reader can run it
    /// before any parser: on valid JSON it counts exactly, and a parser stops at the first error,
    /// so no tree it builds is deeper than the scan saw.
    static void CheckNesting(std::string_view text, std::string_view file, int maxDepth = kMaxDepth);

    const nlohmann::ordered_json& Json() const { return *value; }
    const std::string& File() const { return file; }
    const std::string& Pointer() const { return pointer; }

    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;

    /// Whether this object has `key` (false when this is not an object).
    bool Has(std::string_view key) const;
    /// The field `key` of this object. Throws `JsonError` when this is not an object or the
    /// field is missing.
    JsonMapper operator[](std::string_view key) const;
    /// The field `key`; none when missing. Throws `JsonError` when this is not an object.
    std::optional<JsonMapper> Find(std::string_view key) const;
    /// Element `index` of this array. Throws `JsonError` when this is not an array or too short.
    JsonMapper operator[](std::size_t index) const;
    /// Elements of an array or fields of an object. Throws `JsonError` otherwise.
    std::size_t Size() const;
    /// The keys of this object, in order. Throws `JsonError` when this is not an object.
    std::vector<std::string> Keys() const;

    /// Each throws `JsonError` when the value is not of that kind or does not fit.
    std::int64_t AsInt64() const; // an integer
    int AsInt() const;            // an integer within int
    double AsDouble() const;      // any number
    float AsFloat() const;        // any number within float's range
    bool AsBool() const;
    std::string AsString() const;

    /// A name of `table`, or the decimal text of a value, or a JSON integer.
    template <class E>
    E AsEnum(const EnumTable<E>& table) const {
        using U = typename EnumTable<E>::Underlying;
        if (const auto number = IntegerValue()) {
            if constexpr (std::is_signed_v<U>) {
                if (*number >= static_cast<std::int64_t>(std::numeric_limits<U>::lowest()) &&
                    *number <= static_cast<std::int64_t>(std::numeric_limits<U>::max()))
                    return static_cast<E>(static_cast<U>(*number));
            } else {
                if (*number >= 0 &&
                    static_cast<std::uint64_t>(*number) <= static_cast<std::uint64_t>(std::numeric_limits<U>::max()))
                    return static_cast<E>(static_cast<U>(*number));
            }
            Fail(Describe() + " is out of range for " + std::string(table.TypeName()));
        }
        if (IsString()) {
            if (const auto parsed = table.Parse(AsString()))
                return *parsed;
        }
        Fail("expected a " + std::string(table.TypeName()) + ", got " + Describe());
    }

    template <class T>
    T As(const JsonConverter<T>& converter) const {
        return converter.read(*this);
    }

    /// Throws `JsonError` at this value.
    [[noreturn]] void Fail(std::string_view problem) const;

    /// The double whose JSON text reads back as exactly `value`: usually the shortest decimal
    /// text of the float ("0.1", not "0.10000000149011612"). Infinities and NaN pass through;
    /// JSON has no text for them.
    static double FloatAsJsonNumber(float value);
    /// Writes `FloatAsJsonNumber(value)`. Throws `std::invalid_argument` for NaN and the
    /// infinities, which would otherwise be written as null and read back as no number at all.
    static void WriteFloat(nlohmann::ordered_json& out, float value);
    static void WriteString(nlohmann::ordered_json& out, std::string_view text);

    /// Writes `value` by name (its decimal text when it has none).
    template <class E>
    static void WriteEnum(nlohmann::ordered_json& out, E value, const EnumTable<E>& table) {
        WriteString(out, table.ToString(value));
    }

    template <class T>
    static void Write(nlohmann::ordered_json& out, const T& value, const JsonConverter<T>& converter) {
        converter.write(out, value);
    }

private:
    bool IsString() const;
    /// The value when it is a JSON integer that fits 64 bits.
    std::optional<std::int64_t> IntegerValue() const;
    /// The value as short JSON text for error messages.
    std::string Describe() const;

    const nlohmann::ordered_json* value;
    std::string file;
    std::string pointer;
};

} // namespace engine
