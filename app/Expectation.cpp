/*
 * Parses and evaluates one 'expect' line of a script. Parse splits the text into a target, an
 * operator and a value, and the target into a dump kind and a path; Check then follows that path
 * through a dump and compares what it finds. Both report trouble by throwing ScriptError, so a
 * normal return from Check means the expectation holds. Apart from contains, values are compared
 * as numbers when both sides read as numbers, and as text otherwise.
 */
#include "app/Expectation.h"

#include "engine/base/NumberText.h"

#include "app/ScriptError.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <sstream>

using nlohmann::ordered_json;

namespace {

struct OpName {
    const char* text;
    Expectation::Op op;
};

constexpr OpName kOps[] = {
    {"==", Expectation::Op::Equal},          {"!=", Expectation::Op::NotEqual}, {"<", Expectation::Op::Less},
    {"<=", Expectation::Op::LessEqual},      {">", Expectation::Op::Greater},   {">=", Expectation::Op::GreaterEqual},
    {"contains", Expectation::Op::Contains},
};

std::vector<std::string> SplitPath(const std::string& text) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, '.'))
        out.push_back(part);
    // getline gives no empty last part: "log." would come out as just "log", so the empty segment
    // is added by hand for Parse to reject.
    if (!text.empty() && text.back() == '.')
        out.emplace_back();
    return out;
}

bool AllDigits(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Compact JSON; text that is not UTF-8 is shown with replacement characters instead of throwing.
std::string Compact(const ordered_json& v) { return v.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

std::string Text(const ordered_json& v) { return v.is_string() ? v.get<std::string>() : Compact(v); }

std::string Shown(const ordered_json& v) {
    std::string t = v.is_string() ? "\"" + v.get<std::string>() + "\"" : Compact(v);
    // Limits the value in an error message to 300 bytes; a dump can be a whole scene tree.
    if (t.size() > 300)
        t = t.substr(0, 300) + "...";
    return t;
}

const char* KindName(const ordered_json& v) { return v.type_name(); }

// Strings match on a part, numbers on equal value ("3" matches 3.0), booleans and null on their
// exact JSON text. Arrays and objects match if any nested value does; object keys are not
// searched.
bool Contains(const ordered_json& v, const std::string& wanted) {
    if (v.is_string())
        return v.get<std::string>().find(wanted) != std::string::npos;
    if (v.is_array() || v.is_object()) {
        for (const auto& element : v)
            if (Contains(element, wanted))
                return true;
        return false;
    }
    if (v.is_number()) {
        const auto n = Expectation::ReadNumber(wanted);
        return n && *n == v.get<double>();
    }
    return Compact(v) == wanted;
}

template <class T>
bool Compare(Expectation::Op op, const T& a, const T& b) {
    switch (op) {
    case Expectation::Op::Equal:
        return a == b;
    case Expectation::Op::NotEqual:
        return a != b;
    case Expectation::Op::Less:
        return a < b;
    case Expectation::Op::LessEqual:
        return a <= b;
    case Expectation::Op::Greater:
        return a > b;
    case Expectation::Op::GreaterEqual:
        return a >= b;
    // Check handles contains before it gets here, so this case has no comparison to make.
    case Expectation::Op::Contains:
        break;
    }
    return false;
}

} // namespace

std::optional<double> Expectation::ReadNumber(const std::string& text) {
    const std::optional<double> value = engine::ParseDouble(text);
    // Infinity and NaN are refused, so such words are compared as text; NaN would be unequal even
    // to itself.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

Expectation Expectation::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string target, op;
    in >> target >> op;
    // Both are read up to white space, so "log.count>=1" is one word with no operator and ends
    // here.
    if (target.empty() || op.empty())
        throw ScriptError("expect: expected 'expect WHAT.PATH OP VALUE', got 'expect " + text + "'");
    Expectation e;
    bool known = false;
    for (const OpName& o : kOps)
        if (op == o.text) {
            e.op = o.op;
            known = true;
        }
    if (!known)
        throw ScriptError("expect: unknown operator '" + op + "' (use ==, !=, <, <=, >, >=, contains)");
    e.opText = op;

    std::vector<std::string> parts = SplitPath(target);
    for (const std::string& p : parts)
        if (p.empty())
            throw ScriptError("expect: '" + target + "' has an empty path segment");
    e.kind = parts.front();
    // For "scene.roots.0.name" the kind is "scene" and the path is roots, 0, name; a bare kind
    // leaves the path empty and Check compares the whole dump.
    e.path.assign(parts.begin() + 1, parts.end());

    std::string value;
    std::getline(in, value);
    const std::size_t first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? std::string() : value.substr(first);
    const std::size_t last = value.find_last_not_of(" \t");
    value = last == std::string::npos ? std::string() : value.substr(0, last + 1);
    // Quotes go after trimming, so spaces inside them survive. They do not force text: a quoted 5
    // still compares as a number.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    else if (value.empty())
        throw ScriptError("expect: no value after '" + op + "' (write \"\" for the empty text)");
    e.expected = value;
    return e;
}

void Expectation::Check(const ordered_json& dump) const {
    // Grows with each step taken, so a message names the place that was reached, not the full
    // target.
    std::string where = kind;
    const ordered_json* v = &dump;
    for (const std::string& segment : path) {
        if (v->is_object()) {
            auto it = v->find(segment);
            if (it == v->end()) {
                std::string fields;
                for (auto f = v->begin(); f != v->end(); ++f)
                    fields += (fields.empty() ? "" : ", ") + f.key();
                throw ScriptError("expect: " + where + " has no field '" + segment + "' (fields: " + fields + ")");
            }
            v = &*it;
        } else if (v->is_array()) {
            if (!AllDigits(segment))
                throw ScriptError("expect: " + where + " is an array; '" + segment + "' is not an index");
            const std::size_t index = std::strtoull(segment.c_str(), nullptr, 10);
            // The length check bounds the digits, so an overlong index is reported as missing
            // whatever strtoull made of it.
            if (segment.size() > 9 || index >= v->size())
                throw ScriptError("expect: " + where + " has " + std::to_string(v->size()) + " elements, no index " +
                                  segment);
            v = &(*v)[index];
        } else {
            throw ScriptError("expect: " + where + " is " + KindName(*v) + " " + Shown(*v) + ", it has no field '" +
                              segment + "'");
        }
        where += "." + segment;
    }

    bool holds = false;
    if (op == Op::Contains) {
        holds = Contains(*v, expected);
    } else {
        std::optional<double> actualNumber;
        if (v->is_number())
            actualNumber = v->get<double>();
        else if (v->is_string())
            actualNumber = ReadNumber(v->get<std::string>());
        const std::optional<double> expectedNumber = ReadNumber(expected);
        // Numbers go first: 10 < 9 is false by value, while as text "10" sorts before "9".
        if (actualNumber && expectedNumber)
            holds = Compare(op, *actualNumber, *expectedNumber);
        else
            holds = Compare(op, Text(*v), expected);
    }
    if (!holds)
        throw ScriptError("expect failed: " + where + " is " + Shown(*v) + ", expected " + opText + " \"" + expected +
                          "\"");
}
