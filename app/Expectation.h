#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

/// One `expect WHAT.PATH OP VALUE` line: a check of a value in a dump.
///
/// PATH is a dotted path into the dump's JSON, a number segment indexing an array
/// ("scene.roots.0.name"). The values are compared as numbers when both read as numbers,
/// else as text (a JSON string by its content, anything else by its compact JSON).
/// `contains` holds for a string that contains VALUE as a substring, for a number, true,
/// false or null whose text equals VALUE, and for an array or object any of whose
/// elements contains VALUE.
class Expectation {
public:
    enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains };

    /// Reads "WHAT.PATH OP VALUE". VALUE is the rest of the line; double quotes around it
    /// are removed (so `""` is the empty text). Throws ScriptError on a malformed line.
    static Expectation Parse(const std::string& text);

    /// The dump kind: the first segment of the path.
    const std::string& Kind() const { return kind; }

    /// Throws ScriptError naming the actual and the expected value when the check fails,
    /// or naming the missing part when the path leads nowhere.
    void Check(const nlohmann::ordered_json& dump) const;

    /// The text as a finite number in the invariant decimal notation (no hex, no NaN or
    /// Infinity); none otherwise.
    static std::optional<double> ReadNumber(const std::string& text);

private:
    std::string kind;
    std::vector<std::string> path; // after the kind
    Op op = Op::Equal;
    std::string opText;
    std::string expected;
};
