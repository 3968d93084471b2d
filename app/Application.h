#pragma once

#include "app/CommandLine.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

class LogRing;

/// One run of the game: sets up the engine from the options, loads the launch scene, runs
/// frames or an automation script, and quits in order (OnApplicationQuit, the preferences
/// saved, then every scene destroyed). A failed save at the quit makes the exit code 2.
///
/// Headless runs need --frames or --script: with neither, nothing would ever end the run.
/// The script starts after the first frame, so the launch scene is loaded and started.
/// One per process: the registries it fills (scene builders, dumps, commands) are process-wide.
class Application {
public:
    /// Parses the command line and runs. Returns the process's exit code (see ExitCode).
    static int Main(int argc, char** argv);

    /// `out` carries the dumps only; messages go to `err` (log lines to standard error).
    Application(AppOptions options, std::ostream& out, std::ostream& err);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// `argv0` helps find the assets next to the executable.
    int Run(const char* argv0);

    /// Found at the start of Run; empty before.
    const std::filesystem::path& AssetsFolder() const { return assets; }
    const std::filesystem::path& DataFolder() const { return data; }

private:
    /// Checks the options and finds the folders; false after a message on `err`.
    bool Prepare(const char* argv0, std::string& script);
    /// Engine set-up and the hooks of every layer (scenes, dumps, script commands).
    bool Start();
    /// One frame: through the window when one is open (events, frame, present), else headless.
    static bool StepFrame();
    /// The launch scene: --scene or the first of the build list; false after a message.
    bool LoadLaunchScene();
    int RunScript(const std::string& script);
    /// OnApplicationQuit, the preferences saved, every scene destroyed. False when the save failed.
    bool Quit();

    AppOptions options;
    std::ostream& out;
    std::ostream& err;
    std::unique_ptr<LogRing> log; // the lines `dump log` shows; alive for the whole run
    std::filesystem::path assets;
    std::filesystem::path data;
    bool started = false;
};
