#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// A bad composite format or format specifier (.NET's FormatException); the text names the
/// format string and what is wrong with it.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};

/// One argument of `Format`, type-erased. Holds string arguments by view: valid for the call only.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Bool, Char, String };

    FormatArg(bool v) : kind(Kind::Bool), b(v) {}
    /// A plain `char` is a character, as C#'s char; signed/unsigned char are numbers.
    FormatArg(char v) : kind(Kind::Char), c(v) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                                            std::is_signed_v<T>,
                                        int> = 0>
    FormatArg(T v) : kind(Kind::Signed), bits(static_cast<int>(sizeof(T) * 8)), i(static_cast<std::int64_t>(v)) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                                            std::is_unsigned_v<T>,
                                        int> = 0>
    FormatArg(T v) : kind(Kind::Unsigned), bits(static_cast<int>(sizeof(T) * 8)), u(static_cast<std::uint64_t>(v)) {}
    FormatArg(float v) : kind(Kind::Float), f(v) {}
    FormatArg(double v) : kind(Kind::Double), d(v) {}
    /// A null pointer formats as empty text, as a null string does in .NET.
    FormatArg(const char* v) : kind(Kind::String), s(v ? std::string_view(v) : std::string_view()) {}
    FormatArg(std::string_view v) : kind(Kind::String), s(v) {}
    FormatArg(const std::string& v) : kind(Kind::String), s(v) {}

    Kind GetKind() const { return kind; }
    int Bits() const { return bits; } // width of an integer argument (for "X")
    std::int64_t AsSigned() const { return i; }
    std::uint64_t AsUnsigned() const { return u; }
    float AsFloat() const { return f; }
    double AsDouble() const { return d; }
    bool AsBool() const { return b; }
    char AsChar() const { return c; }
    std::string_view AsString() const { return s; }

private:
    Kind kind;
    int bits = 0;
    union {
        std::int64_t i;
        std::uint64_t u;
        float f;
        double d;
        bool b;
        char c;
    };
    std::string_view s;
};

/// .NET composite formatting (`string.Format`), invariant culture, translated onto fmt:
/// items `{index[,alignment][:format]}`, "{{" and "}}" for braces. Numbers take the .NET
/// standard formats (D, X, F, N, E, P, G, R with an optional precision) and custom
/// formats ("0.##", "#,##0", "00", "0.0%", sections with ';', quoted literals, '\\').
/// Throws `FormatError` on a bad composite, an index past the arguments or a bad specifier.
std::string FormatList(std::string_view composite, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view composite, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(composite, {});
    } else {
        const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
        return FormatList(composite, std::span<const FormatArg>(list));
    }
}

/// One value with a .NET format specifier, as C#'s `value.ToString(format)` with the invariant
/// culture; an empty format is "G". Throws `FormatError` on a bad specifier.
std::string FormatValue(const FormatArg& value, std::string_view format = {});

} // namespace engine
