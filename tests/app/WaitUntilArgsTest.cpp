/*
 * Pins down how the text after `wait-until` splits into a subject, a value and a time-out. Both
 * tests run tables of lines through `WaitUntilArgs::Parse`, one for accepted lines and one for
 * refusals reported as `ScriptError`. The optional predicate of known values decides whether a
 * trailing number belongs to the value or is the time-out.
 */
#include "app/WaitUntilArgs.h"

#include "app/ScriptError.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The lambda keeps its own copy of the names, so the predicate stays usable after the case's set
// is gone.
WaitUntilArgs::KnownValue KnownScenes(std::set<std::string> names) {
    return [names](const std::string& value) { return names.count(value) > 0; };
}

} // namespace

TEST(WaitUntilArgsTest, TrailingNumberIsTheTimeOutUnlessItBelongsToAKnownValue) {
    struct Case {
        const char* text;
        std::set<std::string> known; // empty: the subject cannot tell its values
        const char* what;
        const char* value;
        float timeout;
    };
    // With no predicate, "Game 1" splits into "Game" and 1 second. Once "Game 1" is known, the
    // whole text is the value and the time-out stays at its default of 30. A lone number, as in
    // "scene=10", has no value before it and so is the value itself. Quotes end the value
    // explicitly, and inner double spaces survive while outer ones are trimmed.
    const Case cases[] = {
        {"scene=Game 1", {}, "scene", "Game", 1.0f},
        {"scene=Game 1", {"Game 1"}, "scene", "Game 1", 30.0f},
        {"scene=Game 1 10", {"Game 1"}, "scene", "Game 1", 10.0f},
        {"scene=Game 10", {"Game"}, "scene", "Game", 10.0f},
        {"scene=Game", {}, "scene", "Game", 30.0f},
        {"scene=10", {}, "scene", "10", 30.0f},
        {"scene=Level 10 2.5", {}, "scene", "Level 10", 2.5f},
        {"scene=\"Game 1\"", {}, "scene", "Game 1", 30.0f},
        {"scene=\"Game 1\" 5", {"Game", "Game 1"}, "scene", "Game 1", 5.0f},
        {"scene=\"\"", {}, "scene", "", 30.0f},
        {" page = You Win ", {}, "page", "You Win", 30.0f},
        {"page=You  Win 4", {}, "page", "You  Win", 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An empty set becomes an empty function, which means "cannot tell"; a predicate over an
        // empty set would instead call each value unknown.
        const WaitUntilArgs a =
            WaitUntilArgs::Parse(c.text, c.known.empty() ? WaitUntilArgs::KnownValue{} : KnownScenes(c.known));
        EXPECT_EQ(a.what, c.what);
        EXPECT_EQ(a.value, c.value);
        EXPECT_FLOAT_EQ(a.timeout, c.timeout);
    }
}

TEST(WaitUntilArgsTest, MalformedAndAmbiguousLinesAreRefused) {
    struct Case {
        const char* text;
        std::set<std::string> known;
        const char* message;
    };
    const Case cases[] = {
        {"scene", {}, "expected 'wait-until WHAT=VALUE [TIMEOUT_S]'"},
        {"=Game", {}, "nothing before '='"},
        {"scene=", {}, "no value after 'scene='"},
        {"scene=Game 0", {}, "the time-out must be a number of seconds above 0, got '0'"},
        {"scene=\"Game 1", {}, "no closing"},
        {"scene=\"Game\" soon", {}, "got 'soon'"},
        {"scene=Game 1",
         {"Game", "Game 1"},
         "'Game 1' is ambiguous: 'Game 1' and 'Game' are both valid; quote the value: scene=\"Game 1\" or "
         "scene=\"Game\" 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            WaitUntilArgs::Parse(c.text, c.known.empty() ? WaitUntilArgs::KnownValue{} : KnownScenes(c.known));
            // Non-fatal, so the remaining cases still run after a line is wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            // A substring match, which lets a case give just the telling part of a long message,
            // such as "no closing".
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
