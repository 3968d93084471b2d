/*
 * Turns the command line into AppOptions with CLI11. Sizes and numbers are read as text, checked
 * by validators during the parse and converted afterwards by the same helpers, so a value that
 * passed the check also converts. A Result without options tells the caller to end at once with
 * its exit code: Ok after the help text, Usage after an error.
 */
#include "app/CommandLine.h"

#include "engine/base/NumberText.h"

#include "app/ExitCode.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace {

// Inclusive limit for each side: 16384 passes, 16385 is refused.
constexpr int kMaxScreenSide = 16384;

std::optional<int> ParseSide(std::string_view text) {
    const std::optional<int> value = engine::ParseInt(text);
    if (!value || *value < 1 || *value > kMaxScreenSide)
        return std::nullopt;
    return value;
}

// Empty values would silently mean "the default"; they are refused instead.
const CLI::Validator
    kNotEmpty([](std::string& value) -> std::string { return value.empty() ? "must not be empty" : std::string(); },
              "");

/// A whole number as written on a command line: digits with an optional sign, nothing around.
std::optional<int> ParseWholeNumber(std::string_view text) {
    // Blanks are refused here, so the outcome does not depend on how ParseInt treats them: " 5" is
    // an error.
    if (text.empty() || text.find_first_of(" \t\n\v\f\r") != std::string_view::npos)
        return std::nullopt;
    return engine::ParseInt(text);
}

// CLI11's own number checks print unreadable ranges, and its conversions print raw messages;
// these options are read as text, checked here and converted by ParseWholeNumber.
const CLI::Validator kCount(
    [](std::string& value) -> std::string {
        // A validator answers with an empty string to accept and with the message to refuse. Zero
        // is allowed; -1 is not.
        const auto n = ParseWholeNumber(value);
        return n && *n >= 0 ? std::string() : "expected a whole number >= 0, got '" + value + "'";
    },
    "");

// Negative numbers pass, but 2147483648 does not, being one above the largest 32-bit value.
const CLI::Validator kInt(
    [](std::string& value) -> std::string {
        return ParseWholeNumber(value) ? std::string() : "expected a whole number (32 bits), got '" + value + "'";
    },
    "");

} // namespace

const char* PlatformName(Platform platform) {
    switch (platform) {
    case Platform::Desktop:
        return "desktop";
    case Platform::Android:
        return "android";
    case Platform::Ios:
        return "ios";
    }
    // Reached only by a value outside the enum; without it the function would end with no result.
    return "desktop";
}

std::optional<std::pair<int, int>> CommandLine::ParseScreenSize(const std::string& text) {
    // Splits at the first x: "1080x1920" gives 1080 and 1920. In "1x2x3" the second part is "2x3",
    // which is no number, so the text is refused. A capital X does not count.
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    const std::string_view all(text);
    const auto w = ParseSide(all.substr(0, x));
    const auto h = ParseSide(all.substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    return std::make_pair(*w, *h);
}

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    AppOptions o;
    std::string screen;
    std::string platform = "desktop";
    std::string seed;
    std::string frames;

    // CLI11 keeps references to the variables above and writes to them during the parse, so they
    // have to outlive it.
    CLI::App app{"bistro: a casual puzzle game.", "bistro"};
    app.add_flag("--headless", o.headless, "Run without a window: fixed 1/60 s frames");
    app.add_option("--screen", screen, "Screen size in pixels (headless default 1080x1920)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                return ParseScreenSize(value) ? std::string()
                                              : "expected WxH, for example 1080x1920, got '" + value + "'";
            },
            ""));
    app.add_option("--data-dir", o.dataDir, "Folder for saved data (default: $XDG_DATA_HOME/bistro)")
        ->type_name("DIR")
        ->check(kNotEmpty);
    app.add_option("--assets", o.assetsDir, "The assets folder (default: found next to the sources)")
        ->type_name("DIR")
        ->check(kNotEmpty);
    app.add_option("--scene", o.scene, "Start in this scene instead of the first one of the build list")
        ->type_name("NAME")
        ->check(kNotEmpty);
    auto* seedOption =
        app.add_option("--seed", seed, "Seed of the engine's random numbers")->type_name("N")->check(kInt);
    app.add_option("--platform", platform, "Platform paths the game takes: desktop, android or ios")
        ->type_name("KIND")
        ->check(CLI::IsMember({"desktop", "android", "ios"}));
    auto* framesOption =
        app.add_option("--frames", frames, "Run this many frames and exit")->type_name("N")->check(kCount);
    auto* scriptOption = app.add_option("--script", o.script, "Run an automation script (- for standard input)")
                             ->type_name("FILE")
                             ->check(kNotEmpty);
    // Each of the two decides when the run ends, so giving both is a parse error.
    framesOption->excludes(scriptOption);

    try {
        // CallForHelp derives from ParseError and must be caught first, or --help would end as a
        // usage error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return {std::nullopt, ExitCode::Ok};
    } catch (const CLI::ParseError& e) {
        err << "bistro: " << e.what() << "\nRun 'bistro --help' for the options.\n";
        return {std::nullopt, ExitCode::Usage};
    }

    // Empty means the option was not given, since its check refuses an empty value. That check
    // also makes the dereference valid. Both sizes are set, so the option works with and without a
    // window.
    if (!screen.empty()) {
        const auto size = *ParseScreenSize(screen);
        o.screenWidth = size.first;
        o.screenHeight = size.second;
        o.windowWidth = size.first;
        o.windowHeight = size.second;
    }
    // The count tells "not given" from a given value: without the option the optional stays empty,
    // and --seed 0 is kept as 0.
    if (seedOption->count() > 0)
        o.seed = ParseWholeNumber(seed);
    if (framesOption->count() > 0)
        o.frames = ParseWholeNumber(frames);
    // IsMember has limited the words to three, so what is left here is "desktop", which keeps the
    // default of AppOptions.
    if (platform == "android")
        o.platform = Platform::Android;
    else if (platform == "ios")
        o.platform = Platform::Ios;
    return {o, ExitCode::Ok};
}
