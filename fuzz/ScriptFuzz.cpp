// Fuzzes the automation script reader: the lines of a script, and the arguments of `expect`
// and `wait-until` as their commands read them. Nothing of a script runs.
//
// No text may crash, hang or leak, and a bad argument is a ScriptError, never another failure.
// Every line read has a command name and words without blanks, in the order of the text after
// the name. An `expect` written back in its quoted form reads again to the same check, and of
// a check and its opposite exactly one holds. A `wait-until` written back quoted reads again
// to the same subject, value and time-out, which is always a number of seconds above 0.

#include "FuzzSupport.h"
#include "app/Expectation.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "app/WaitUntilArgs.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

/// A dump as the driver makes them: objects, arrays, numbers, text, flags and null.
const Json& Dump() {
    static const Json dump = Json::parse(R"({"dump": "scene", "name": "Game 1", "frame": 42, "scale": 0.5,
        "roots": [{"name": "Canvas", "active": true, "children": 3}, {"name": "Main Camera", "active": false}],
        "empty": "", "none": null, "text": "12", "tags": ["a.b", "x y", "<=", "-0"]})");
    return dump;
}

const std::map<std::string, std::string> kOpposite = {{"==", "!="}, {"!=", "=="}, {"<", ">="},
                                                      {">=", "<"},  {">", "<="},  {"<=", ">"}};

/// Whether the check holds on the dump; none when its path leads nowhere.
std::optional<bool> Holds(const Expectation& e) {
    try {
        e.Check(Dump());
        return true;
    } catch (const ScriptError& error) {
        if (std::string_view(error.what()).rfind("expect failed:", 0) == 0)
            return false;
        return std::nullopt;
    }
}

void CheckExpect(const ScriptLine& line) {
    Expectation e;
    try {
        e = Expectation::Parse(line.rest);
    } catch (const ScriptError&) {
        return;
    }
    if (e.Kind().empty())
        fuzz::Fail("an expectation without a dump kind", line.rest);
    const std::optional<bool> holds = Holds(e);

    // "WHAT.PATH OP VALUE": the words as read, the value as the rest after the operator.
    std::istringstream words(line.rest);
    std::string target, op;
    words >> target >> op;
    std::string value;
    std::getline(words, value);
    const std::size_t first = value.find_first_not_of(" \t");
    const std::size_t last = value.find_last_not_of(" \t");
    value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);

    const std::string quoted = target + " " + op + " \"" + value + "\"";
    const Expectation again = Expectation::Parse(quoted);
    if (Holds(again) != holds)
        fuzz::Fail("the quoted expectation checks otherwise", line.rest + "\n" + quoted);
    const auto opposite = kOpposite.find(op);
    if (holds && opposite != kOpposite.end()) {
        const std::string negated = target + " " + opposite->second + " \"" + value + "\"";
        const std::optional<bool> other = Holds(Expectation::Parse(negated));
        if (!other || *other == *holds)
            fuzz::Fail("a check and its opposite agree", line.rest + "\n" + negated);
    }
}

std::string TimeoutText(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(seconds));
    return text;
}

void CheckWaitUntil(const ScriptLine& line, const WaitUntilArgs::KnownValue& known) {
    WaitUntilArgs args;
    try {
        args = WaitUntilArgs::Parse(line.rest, known);
    } catch (const ScriptError&) {
        return;
    }
    if (args.what.empty() || args.what.find('=') != std::string::npos)
        fuzz::Fail("a wait-until subject that is empty or holds '='", line.rest);
    if (!std::isfinite(args.timeout) || !(args.timeout > 0.0f))
        fuzz::Fail("a wait-until time-out that is not a number above 0", line.rest);
    if (args.value.find('"') != std::string::npos)
        return; // cannot be quoted
    const std::string quoted = args.what + "=\"" + args.value + "\" " + TimeoutText(args.timeout);
    WaitUntilArgs again;
    try {
        again = WaitUntilArgs::Parse(quoted, known);
    } catch (const ScriptError& e) {
        fuzz::Fail("the quoted wait-until does not read back", quoted + "\n" + e.what());
    }
    if (again.what != args.what || again.value != args.value || again.timeout != args.timeout)
        fuzz::Fail("the quoted wait-until reads back otherwise", line.rest + "\n" + quoted);
}

/// Whether the script holds the name, then blanks, then the rest: both cut from one line.
bool NameAndRestAreOneLine(std::string_view script, const ScriptLine& line) {
    for (std::size_t at = script.find(line.name); at != std::string_view::npos; at = script.find(line.name, at + 1)) {
        const std::size_t after = at + line.name.size();
        const std::size_t blanks = script.find_first_not_of(" \t", after);
        if (line.rest.empty())
            return true;
        if (blanks != std::string_view::npos && blanks > after && script.substr(blanks, line.rest.size()) == line.rest)
            return true;
    }
    return false;
}

void CheckLine(std::string_view script, const ScriptLine& line, int lastNumber) {
    if (line.number <= lastNumber)
        fuzz::Fail("line numbers out of order", line.name);
    if (line.name.empty() || line.name.find_first_of(" \t") != std::string::npos || line.name[0] == '#')
        fuzz::Fail("a command name that is empty, has blanks or is a comment", line.name);
    if (!NameAndRestAreOneLine(script, line))
        fuzz::Fail("the name and the rest are not cut from one line", line.name + " | " + line.rest);
    // The words after the name are the words of the rest, in order: runs of anything but
    // spaces and tabs.
    std::vector<std::string> words;
    for (std::size_t at = line.rest.find_first_not_of(" \t"); at != std::string::npos;) {
        const std::size_t end = line.rest.find_first_of(" \t", at);
        words.push_back(line.rest.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : line.rest.find_first_not_of(" \t", end);
    }
    if (words != line.args)
        fuzz::Fail("the arguments are not the words after the command", line.name + " | " + line.rest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::istringstream script{std::string(text)};
    const std::vector<ScriptLine> lines = ScriptRunner::ReadLines(script);

    // The scenes of a build list, one of them named with a trailing number.
    const WaitUntilArgs::KnownValue scenes = [](const std::string& name) {
        return name == "Launch" || name == "Game" || name == "Game 1";
    };
    int lastNumber = 0;
    for (const ScriptLine& line : lines) {
        CheckLine(text, line, lastNumber);
        lastNumber = line.number;
        if (line.name == "expect") {
            CheckExpect(line);
        } else if (line.name == "wait-until") {
            CheckWaitUntil(line, scenes);
            CheckWaitUntil(line, {});
        } else {
            for (const std::string& arg : line.args) {
                try {
                    (void)ScriptRunner::ReadNumber(arg, line.name);
                } catch (const ScriptError&) {
                }
                try {
                    (void)ScriptRunner::ReadCount(arg, line.name);
                } catch (const ScriptError&) {
                }
            }
        }
    }
    return 0;
}
