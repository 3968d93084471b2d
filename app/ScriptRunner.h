#pragma once

#include "app/ScriptInput.h"
#include "app/WaitUntilArgs.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

/// One command line of a script.
struct ScriptLine {
    int number = 0;                // 1-based line in the script file
    std::string name;              // the command
    std::vector<std::string> args; // the words after it
    std::string rest;              // the text after the command name, trimmed (values with spaces)
};

/// The automation driver: runs a script of one command per line against the running game.
///
/// Blank lines and lines starting with '#' are skipped. Each command runs frames as it
/// needs; a command that cannot be carried out stops the script with "NAME:LINE: message"
/// on the error stream and exit code 2. `dump` lines are the only output on the output
/// stream. Command names are checked before the first line runs, so a misspelt command
/// fails at once.
///
/// Game layers add commands (`click`, `swap`, ...) and wait-until subjects (`page`,
/// `mode`, ...) through the static registries, from their installers in app/, so the
/// driver itself depends on the engine only.
class ScriptRunner {
public:
    /// Carries out one line; throws ScriptError (or any std::exception) when it cannot.
    using Command = std::function<void(ScriptRunner&, const ScriptLine&)>;
    /// The current value of a wait-until subject, compared as text with the wanted value.
    using Subject = std::function<std::string()>;

    /// Adds a command. Throws std::logic_error when the name is taken (built-ins included).
    static void RegisterCommand(const std::string& name, Command command);
    static bool HasCommand(const std::string& name);
    /// Adds a wait-until subject. `known`, when given, tells the valid values: a wait for
    /// another value fails at once, and it settles trailing numbers (see WaitUntilArgs).
    /// Throws std::logic_error when the name is taken.
    static void RegisterSubject(const std::string& what, Subject current, WaitUntilArgs::KnownValue known = {});

    /// `out` receives the dumps, `err` the failure message.
    ScriptRunner(ScriptInput& input, std::ostream& out, std::ostream& err);

    /// Runs the script; `name` is used in messages. Returns 0, or 2 after a failure. Stops
    /// after `quit`, and fails when the game quits while lines are left.
    int Run(std::istream& script, const std::string& name);
    /// The command lines of a script in order, blank lines and comments left out. Checks and
    /// runs nothing.
    static std::vector<ScriptLine> ReadLines(std::istream& script);

    // For commands.

    /// Runs one frame; false (and no frame) once the game has asked to quit.
    bool Step();
    /// Runs `count` frames, fewer when the game quits.
    void Frames(int count);
    /// Runs frames until every queued input event was delivered (at least one frame).
    void DeliverInput();

    enum class WaitResult { Done, TimedOut, Quit };
    /// Runs frames until `done` holds; it is tested before each frame, so a condition that
    /// already holds costs no frame. The time-out is in game time; while game time stands
    /// still (time scale 0) real time counts instead, so a paused game cannot hang a script.
    WaitResult RunUntil(const std::function<bool()>& done, float timeoutSeconds);

    ScriptInput& Input() { return input; }
    /// Prints `dump KIND` as one line. Throws ScriptError for an unknown kind.
    void PrintDump(const std::string& kind);

    /// A decimal number; throws ScriptError naming `what` otherwise.
    static float ReadNumber(const std::string& text, const std::string& what);
    /// A whole number >= 0; throws ScriptError naming `what` otherwise.
    static int ReadCount(const std::string& text, const std::string& what);
    /// Throws ScriptError unless the line has exactly `count` arguments; `usage` shows the form.
    static void ExpectArgs(const ScriptLine& line, std::size_t count, const char* usage);

private:
    /// Every command: the built-ins, then those registered.
    static std::map<std::string, Command>& Table();

    static void CmdFrames(ScriptRunner& r, const ScriptLine& line);
    static void CmdWait(ScriptRunner& r, const ScriptLine& line);
    static void CmdWaitReal(ScriptRunner& r, const ScriptLine& line);
    static void CmdWaitUntil(ScriptRunner& r, const ScriptLine& line);
    static void CmdPointer(ScriptRunner& r, const ScriptLine& line);
    static void CmdTap(ScriptRunner& r, const ScriptLine& line);
    static void CmdDrag(ScriptRunner& r, const ScriptLine& line);
    static void CmdKey(ScriptRunner& r, const ScriptLine& line);
    static void CmdType(ScriptRunner& r, const ScriptLine& line);
    static void CmdDump(ScriptRunner& r, const ScriptLine& line);
    static void CmdExpect(ScriptRunner& r, const ScriptLine& line);
    static void CmdScreenshot(ScriptRunner& r, const ScriptLine& line);
    static void CmdQuit(ScriptRunner& r, const ScriptLine& line);

    /// Reads X Y at args[first], args[first+1] and checks that the point is on the screen.
    engine::Vector2 ReadPoint(const ScriptLine& line, std::size_t first) const;

    ScriptInput& input;
    std::ostream& out;
    std::ostream& err;
    bool quitCommand = false; // the script ran `quit`
};
