/*
 * Splits the text after `wait-until` into a subject, a value and a time-out. Parse cuts at the
 * first '=', then tries a quoted value, then a plain one, and asks the subject's own check only
 * when a trailing number could belong to either part.
 */
#include "app/WaitUntilArgs.h"

#include "app/Expectation.h"
#include "app/ScriptError.h"

#include <cmath>

namespace {

// Blank text returns early, as substr would throw on npos. For "  a b " the ends are 2 and 4, so 3
// characters remain: "a b".
std::string Trim(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Zero and negative numbers are refused, and so is anything above 1000000.
float ReadTimeout(const std::string& text) {
    const auto n = Expectation::ReadNumber(text);
    if (!n || *n <= 0.0 || *n > 1e6)
        throw ScriptError("wait-until: the time-out must be a number of seconds above 0, got '" + text + "'");
    return static_cast<float>(*n);
}

} // namespace

WaitUntilArgs WaitUntilArgs::Parse(const std::string& text, const KnownValue& known) {
    // Later '=' signs stay in the value: "a=b=c" gives "a" and "b=c".
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos)
        throw ScriptError("wait-until: expected 'wait-until WHAT=VALUE [TIMEOUT_S]', got 'wait-until " + text + "'");
    WaitUntilArgs args;
    args.what = Trim(text.substr(0, eq));
    if (args.what.empty())
        throw ScriptError("wait-until: nothing before '=' in 'wait-until " + text + "'");
    const std::string rest = Trim(text.substr(eq + 1));
    if (rest.empty())
        throw ScriptError("wait-until: no value after '" + args.what + "='");

    if (rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string::npos)
            throw ScriptError("wait-until: the quoted value has no closing '\"'");
        // Spaces inside the quotes are kept, and "" gives an empty value, which the unquoted form
        // refuses.
        args.value = rest.substr(1, close - 1);
        const std::string after = Trim(rest.substr(close + 1));
        if (!after.empty())
            args.timeout = ReadTimeout(after);
        return args;
    }

    const std::size_t lastSpace = rest.find_last_of(" \t");
    const std::string lastWord = lastSpace == std::string::npos ? rest : rest.substr(lastSpace + 1);
    // A single word is the value even if it is a number, so `x=5` waits for "5" with the default
    // time-out.
    if (lastSpace == std::string::npos || !Expectation::ReadNumber(lastWord)) {
        args.value = rest;
        return args;
    }
    const std::string head = Trim(rest.substr(0, lastSpace));
    if (known) {
        const bool wholeKnown = known(rest);
        const bool headKnown = known(head);
        if (wholeKnown && headKnown)
            throw ScriptError("wait-until: '" + rest + "' is ambiguous: '" + rest + "' and '" + head +
                              "' are both valid; quote the value: " + args.what + "=\"" + rest + "\" or " + args.what +
                              "=\"" + head + "\" " + lastWord);
        if (wholeKnown) {
            args.value = rest;
            return args;
        }
    }
    // Reached when there is no check, or when the whole text is not a known value.
    args.value = head;
    args.timeout = ReadTimeout(lastWord);
    return args;
}
