#pragma once

#include <functional>
#include <string>

/// The arguments of `wait-until WHAT=VALUE [TIMEOUT_S]`.
///
/// VALUE may contain spaces ("scene=Game 1"), so a trailing number is ambiguous. The rule:
/// - a value in double quotes is taken as written: `scene="Game 1" 10`;
/// - else, when there is more than one word after '=' and the last one is a number, that
///   number is the time-out and the words before it are the value;
/// - except when WHAT can tell its valid values (the scene names of the build list): if
///   the whole text is a valid value and the text without the number is not, the whole
///   text is the value (`scene=Game 1` waits for the scene "Game 1"); if both are valid,
///   the line is ambiguous and refused, asking for quotes.
struct WaitUntilArgs {
    /// Tells whether a text is a valid value of a subject; empty when the subject cannot tell.
    using KnownValue = std::function<bool(const std::string&)>;

    static constexpr float kDefaultTimeout = 30.0f; // seconds of game time

    std::string what;
    std::string value;
    float timeout = kDefaultTimeout;

    /// Reads the text after the command name. Throws ScriptError on a malformed line.
    static WaitUntilArgs Parse(const std::string& text, const KnownValue& known);
};
