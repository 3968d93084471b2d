/*
 * Feeds argument lists to the command-line parser and checks either the options it yields or the
 * exit code and text it reports. Every test goes through the Parse helper, which puts a program
 * name in front and captures both output streams as strings. A successful parse is one whose
 * result.options is set. When it is empty, exitCode tells a request for help (0) from a bad
 * command line (2).
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Parsed {
    CommandLine::Result result;
    std::string out;
    std::string err;
};

// The argv pointers point into the strings of args, so they are collected only after the insert,
// which may move those strings. args is a local copy and outlives the call.
Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "bistro");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    CommandLine::Result r = CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), out, err);
    return {r, out.str(), err.str()};
}

} // namespace

TEST(CommandLineTest, DefaultsAreAHeadlessPortraitDesktop) {
    const Parsed p = Parse({"--headless", "--frames", "3"});
    ASSERT_TRUE(p.result.options);
    const AppOptions& o = *p.result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.screenWidth, 1080);
    EXPECT_EQ(o.screenHeight, 1920);
    EXPECT_EQ(o.platform, Platform::Desktop);
    EXPECT_EQ(o.frames, 3);
    // An absent seed stays nullopt, so it can be told apart from an explicit 0.
    EXPECT_EQ(o.seed, std::nullopt);
    EXPECT_EQ(o.script, "");
    EXPECT_EQ(o.scene, "");
}

TEST(CommandLineTest, EveryOptionIsRead) {
    // "-7" and "-" start with a dash and are still read as values of the option before them.
    // Frames are left out because they exclude a script.
    const Parsed p = Parse({"--headless", "--screen", "540x960", "--data-dir", "d", "--assets", "a", "--scene",
                            "Demo 2", "--seed", "-7", "--platform", "ios", "--script", "-"});
    ASSERT_TRUE(p.result.options) << p.err;
    const AppOptions& o = *p.result.options;
    EXPECT_EQ(o.screenWidth, 540);
    EXPECT_EQ(o.screenHeight, 960);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_EQ(o.scene, "Demo 2");
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.platform, Platform::Ios);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.frames, std::nullopt);
}

TEST(CommandLineTest, NumbersAreDecimalWhateverTheirLeadingZeros) {
    // A parser that guesses the base from the prefix would read "010" as 8 and stop at the 8 in
    // "08".
    const Parsed p = Parse({"--headless", "--seed", "010", "--frames", "08"});
    ASSERT_TRUE(p.result.options) << p.err;
    EXPECT_EQ(p.result.options->seed, 10);
    EXPECT_EQ(p.result.options->frames, 8);
}

TEST(CommandLineTest, BadValuesExitWithTwoAndNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The message is looked up as a substring, so an entry may give just its start. "5 " and " 5"
    // show that blanks are not trimmed on either side, and "0x100" is refused as a size, be it
    // zero wide or hexadecimal.
    const std::vector<Case> cases = {
        {{"--frames", "x"}, "--frames: expected a whole number >= 0, got 'x'"},
        {{"--frames", "-1"}, "--frames: expected a whole number >= 0, got '-1'"},
        {{"--seed", "1.5"}, "--seed: expected a whole number (32 bits), got '1.5'"},
        {{"--seed", "99999999999"}, "--seed: expected a whole number (32 bits)"},
        {{"--seed", "5 "}, "--seed: expected a whole number (32 bits), got '5 '"},
        {{"--frames", " 5"}, "--frames: expected a whole number >= 0, got ' 5'"},
        {{"--screen", "1080"}, "--screen: expected WxH"},
        {{"--screen", "0x100"}, "--screen: expected WxH"},
        {{"--screen", "100x20000"}, "--screen: expected WxH"},
        {{"--screen", "10x10x10"}, "--screen: expected WxH"},
        {{"--platform", "bsd"}, "--platform"},
        {{"--script", ""}, "--script"},
        {{"--frames", "1", "--script", "s"}, "--frames excludes --script"},
        {{"--window"}, "--window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Parsed p = Parse(c.args);
        EXPECT_FALSE(p.result.options);
        EXPECT_EQ(p.result.exitCode, 2);
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
        // Errors go to err alone, so the normal output stays empty.
        EXPECT_EQ(p.out, "");
    }
}

TEST(CommandLineTest, HelpGoesToTheOutputAndExitsWithZero) {
    const Parsed p = Parse({"--help"});
    EXPECT_FALSE(p.result.options);
    EXPECT_EQ(p.result.exitCode, 0);
    EXPECT_NE(p.out.find("--headless"), std::string::npos);
    EXPECT_EQ(p.err, "");
}
