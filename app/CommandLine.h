#pragma once

#include <iosfwd>
#include <optional>
#include <string>

/// The platform whose paths the game takes (input, update check, banners, bundle folder).
enum class Platform { Desktop, Android, Ios };

const char* PlatformName(Platform platform);

/// The options of one run, as given on the command line.
struct AppOptions {
    bool headless = false;
    int screenWidth = 1080; // pixels
    int screenHeight = 1920;
    int windowWidth = 540; // the window's starting size; --screen sets it too
    int windowHeight = 960;
    std::string dataDir;   // empty: the default data folder
    std::string assetsDir; // empty: found from the environment and the executable's place
    std::string scene;     // empty: the first scene of the build list
    std::optional<int> seed;
    Platform platform = Platform::Desktop;
    std::optional<int> frames; // run this many frames and exit
    std::string script;        // empty: none; "-": standard input
};

/// Reads the command line.
class CommandLine {
public:
    struct Result {
        std::optional<AppOptions> options; // none: exit at once with `exitCode`
        int exitCode = 0;
    };

    /// Help goes to `out` (exit 0); a bad option or value gets a message on `err` and exit
    /// code 2. Only the form of the values is checked here: folders and scenes are checked
    /// when the application starts.
    static Result Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

    /// Reads "WxH" (for example "1080x1920"); none unless both are whole numbers in 1..16384.
    static std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text);
};
