/*
 * Reads a whole script, refuses it if a command name is unknown, then runs its lines in order
 * until the end, a `quit`, a failure or the game's own quit. Handlers sit in one table, the
 * built-in ones beside those the game registers, and signal failure by throwing, which Run turns
 * into a message with the line number and an exit code. Handlers that need the game to advance go
 * through Step: for a number of frames, until queued input is consumed or until a condition holds.
 * The names a script uses have to be registered before Run.
 */
#include "app/ScriptRunner.h"

#include "engine/base/NumberText.h"
#include "engine/input/TypedText.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

#include "app/Dumps.h"
#include "app/ExitCode.h"
#include "app/Expectation.h"
#include "app/ScriptError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace {

// What `wait-until` can wait for: `current` gives the present value as text, and `known` tells
// whether a value can occur at all. `known` may be empty, and then no value is ruled out in
// advance.
struct SubjectEntry {
    ScriptRunner::Subject current;
    WaitUntilArgs::KnownValue known;
};

// Time this much short of a target counts as reached: frame steps of 1/60 s do not add up
// exactly in float.
constexpr double kTimeEpsilon = 1e-4;
// `wait` fails once game time has stood still for this many real seconds.
constexpr float kFrozenLimit = 10.0f;
// Moves of a drag without FRAMES; the press and the release take frames of their own.
constexpr int kDefaultDragFrames = 10;

// Built on the first call, so it is ready for whichever registration comes first. The scene
// subject is there from the start and accepts only names that have a build index.
std::map<std::string, SubjectEntry>& Subjects() {
    static std::map<std::string, SubjectEntry> subjects = {
        {"scene",
         {[] { return engine::SceneManager::GetActiveScene().name(); },
          [](const std::string& name) { return engine::SceneManager::BuildIndexOf(name) >= 0; }}},
    };
    return subjects;
}

std::string Trim(const std::string& s) {
    // If there is a first non-blank there is also a last one: for "  ab " they are at 2 and 3,
    // which gives a length of 2.
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Stream formatting keeps the text short, "10 s" or "0.5 s", where std::to_string would add
// trailing zeros.
std::string Seconds(double seconds) {
    std::ostringstream s;
    s << seconds << " s";
    return s.str();
}

// Changes only A to Z, whatever the locale; other bytes, such as those of UTF-8 letters, pass
// unchanged.
std::string Lower(const std::string& text) {
    std::string out;
    for (char c : text)
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

// Key names as in engine::KeyCode, any case, plus a few words a script writer would reach for.
std::optional<engine::KeyCode> FindScriptKey(const std::string& name) {
    static const std::map<std::string, engine::KeyCode> aliases = {
        {"back", engine::KeyCode::Escape},      {"esc", engine::KeyCode::Escape},
        {"enter", engine::KeyCode::Return},     {"up", engine::KeyCode::UpArrow},
        {"down", engine::KeyCode::DownArrow},   {"left", engine::KeyCode::LeftArrow},
        {"right", engine::KeyCode::RightArrow},
    };
    // The engine's own names win over the digits and aliases below.
    if (auto key = engine::Input::FindKey(name))
        return key;
    // "7" becomes Alpha0 + 7, which relies on the digit keys having consecutive codes.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) + (name[0] - '0'));
    // The alias keys have to be written in lower case, since the name is lowered before the
    // lookup.
    auto it = aliases.find(Lower(name));
    if (it != aliases.end())
        return it->second;
    return std::nullopt;
}

// `text` is trimmed. Words are separated by runs of spaces and tabs only, so the name, the
// words and `rest` are cut from the same places.
ScriptLine ReadLine(const std::string& text, int number) {
    ScriptLine line;
    line.number = number;
    // Without a blank the search gives npos, which min turns into the length: for "quit" the name
    // ends at 4 and the rest is empty.
    const std::size_t nameEnd = std::min(text.find_first_of(" \t"), text.size());
    line.name = text.substr(0, nameEnd);
    line.rest = Trim(text.substr(nameEnd));
    // With the rest "10 20", the first word spans 0 to 2 and the second 3 to 5; the search from 5
    // then finds nothing and ends the loop.
    for (std::size_t at = line.rest.find_first_not_of(" \t"); at != std::string::npos;) {
        const std::size_t end = std::min(line.rest.find_first_of(" \t", at), line.rest.size());
        line.args.push_back(line.rest.substr(at, end - at));
        at = line.rest.find_first_not_of(" \t", end);
    }
    return line;
}

} // namespace

// The table is created with the built-in commands in it, so registering one of their names again
// is refused.
std::map<std::string, ScriptRunner::Command>& ScriptRunner::Table() {
    static std::map<std::string, Command> commands = {
        {"frames", &CmdFrames},   {"wait", &CmdWait}, {"wait-real", &CmdWaitReal}, {"wait-until", &CmdWaitUntil},
        {"pointer", &CmdPointer}, {"tap", &CmdTap},   {"drag", &CmdDrag},          {"key", &CmdKey},
        {"type", &CmdType},       {"dump", &CmdDump}, {"expect", &CmdExpect},      {"screenshot", &CmdScreenshot},
        {"quit", &CmdQuit},
    };
    return commands;
}

void ScriptRunner::RegisterCommand(const std::string& name, Command command) {
    auto& commands = Table();
    // A blank would end the name early when the line is read, and a # at its start would make the
    // line a comment; # is refused anywhere in the name. These are std::logic_error because the
    // mistake lies in the program's set-up and not in a script.
    if (name.empty() || name.find_first_of(" \t#") != std::string::npos)
        throw std::logic_error("ScriptRunner::RegisterCommand: '" + name + "' is not a valid command name");
    if (commands.count(name) > 0)
        throw std::logic_error("ScriptRunner::RegisterCommand: the command '" + name + "' is registered twice");
    if (!command)
        throw std::logic_error("ScriptRunner::RegisterCommand: the command '" + name + "' has no handler");
    commands.emplace(name, std::move(command));
}

bool ScriptRunner::HasCommand(const std::string& name) { return Table().count(name) > 0; }

void ScriptRunner::RegisterSubject(const std::string& what, Subject current, WaitUntilArgs::KnownValue known) {
    auto& subjects = Subjects();
    // `wait-until` splits its line at the first '=', so a subject containing one could never be
    // found.
    if (what.empty() || what.find_first_of(" \t=") != std::string::npos)
        throw std::logic_error("ScriptRunner::RegisterSubject: '" + what + "' is not a valid subject name");
    if (subjects.count(what) > 0)
        throw std::logic_error("ScriptRunner::RegisterSubject: the subject '" + what + "' is registered twice");
    // Only `current` is required; `known` may be left empty.
    if (!current)
        throw std::logic_error("ScriptRunner::RegisterSubject: the subject '" + what + "' has no value");
    subjects.emplace(what, SubjectEntry{std::move(current), std::move(known)});
}

ScriptRunner::ScriptRunner(ScriptInput& scriptInput, std::ostream& output, std::ostream& errors)
    : input(scriptInput), out(output), err(errors) {}

std::vector<ScriptLine> ScriptRunner::ReadLines(std::istream& script) {
    std::vector<ScriptLine> lines;
    std::string text;
    // Blank and comment lines are dropped but still counted, so the numbers in error messages
    // match the script file.
    for (int number = 1; std::getline(script, text); ++number) {
        // Left in place, the mark would become part of the first command's name.
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0)
            text.erase(0, 3); // a byte-order mark
        // With Windows line ends getline leaves the '\r', and Trim does not remove it, so it would
        // stick to the last word.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const std::string trimmed = Trim(text);
        if (!trimmed.empty() && trimmed[0] != '#')
            lines.push_back(ReadLine(trimmed, number));
    }
    return lines;
}

int ScriptRunner::Run(std::istream& script, const std::string& name) {
    const std::vector<ScriptLine> lines = ReadLines(script);

    auto fail = [this, &name](const ScriptLine& line, const std::string& message) {
        err << name << ":" << line.number << ": " << message << "\n" << std::flush;
        return ExitCode::Usage;
    };
    // All names are checked before the first line runs: a misspelt command at the end stops the
    // script before it has changed anything.
    for (const ScriptLine& line : lines)
        if (!HasCommand(line.name))
            return fail(line, "unknown command '" + line.name + "'");

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ScriptLine& line = lines[i];
        try {
            // A copy: a command may register others while it runs.
            const Command command = Table().at(line.name);
            command(*this, line);
        } catch (const ScriptError& e) {
            // ScriptError is itself a std::exception, so it has to be caught first to keep its
            // message without the added prefix.
            return fail(line, e.what());
        } catch (const std::exception& e) {
            // Other exceptions, such as a failed JSON parse, know nothing of the script, so the
            // command's name is put in front.
            return fail(line, line.name + ": " + e.what());
        }
        // After `quit` the remaining lines are skipped on purpose, so this comes before the check
        // for lines left over.
        if (quitCommand)
            return ExitCode::Ok;
        // The game may quit during the last line, but not earlier: in a script of five commands, a
        // quit during the third leaves 2 and fails.
        const std::size_t left = lines.size() - i - 1;
        if (engine::Runtime::IsQuitRequested() && left > 0)
            return fail(line, "the game quit during this line; " + std::to_string(left) +
                                  (left == 1 ? " line after it was" : " lines after it were") + " not run");
    }
    return ExitCode::Ok;
}

// Runs one frame, through the window if one is open and else directly. False means that no more
// frames should be run, and each loop built on this has to stop then.
bool ScriptRunner::Step() {
    if (engine::Runtime::IsQuitRequested())
        return false;
    if (engine::Window::IsOpen())
        return engine::Window::RunFrame();
    engine::Runtime::Step();
    return true;
}

// A count of 0 runs nothing, and a quit ends the loop early without an error; Run deals with the
// quit after the handler returns.
void ScriptRunner::Frames(int count) {
    for (int i = 0; i < count && Step(); ++i) {
    }
}

void ScriptRunner::DeliverInput() {
    // At least one frame runs even when nothing is pending. The loop is needed because queued
    // events can take several frames, as a press and its release do.
    do {
        if (!Step())
            return;
    } while (engine::Input::PendingEventCount() > 0);
}

ScriptRunner::WaitResult ScriptRunner::RunUntil(const std::function<bool()>& done, float timeoutSeconds) {
    double elapsed = 0.0;
    for (;;) {
        // Tested before the first frame, so a condition that already holds costs none, and before
        // the timeout, so one met on the last frame still counts.
        if (done())
            return WaitResult::Done;
        if (elapsed >= static_cast<double>(timeoutSeconds) - kTimeEpsilon)
            return WaitResult::TimedOut;
        if (!Step())
            return WaitResult::Quit;
        const float dt = engine::Time::deltaTime();
        // When game time stands still, the unscaled step is added instead. At time scale 0, a
        // timeout of 5 therefore ends after about five unscaled seconds and not never.
        elapsed += static_cast<double>(dt > 0.0f ? dt : engine::Time::unscaledDeltaTime());
    }
}

void ScriptRunner::PrintDump(const std::string& kind) {
    if (!Dumps::Has(kind))
        throw ScriptError("dump: unknown dump '" + kind + "' (known: " + Join(Dumps::Names()) + ")");
    // The indent of -1 puts the whole dump on one line. Invalid UTF-8 is replaced, as the default
    // would throw, and the flush lets a program reading the output see the dump at once.
    out << Dumps::Make(kind).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n"
        << std::flush;
}

float ScriptRunner::ReadNumber(const std::string& text, const std::string& what) {
    const auto n = Expectation::ReadNumber(text);
    const float value = n ? static_cast<float>(*n) : 0.0f;
    // The second test refuses a number that fits a double but not a float, such as 1e300.
    if (!n || !std::isfinite(value))
        throw ScriptError(what + ": expected a number, got '" + text + "'");
    return value;
}

// Zero is accepted; a caller that needs at least 1 checks that itself.
int ScriptRunner::ReadCount(const std::string& text, const std::string& what) {
    const std::optional<int> value = engine::ParseInt(text);
    if (!value || *value < 0)
        throw ScriptError(what + ": expected a whole number >= 0, got '" + text + "'");
    return *value;
}

void ScriptRunner::ExpectArgs(const ScriptLine& line, std::size_t count, const char* usage) {
    if (line.args.size() != count)
        throw ScriptError(line.name + ": expected '" + usage + "', got " + std::to_string(line.args.size()) +
                          (line.args.size() == 1 ? " argument" : " arguments"));
}

// Reads the words at `first` and `first + 1` without checking that they exist, so the caller has
// to check the argument count beforehand. The result stays in script coordinates, as ScriptInput
// turns y over later.
engine::Vector2 ScriptRunner::ReadPoint(const ScriptLine& line, std::size_t first) const {
    const float x = ReadNumber(line.args[first], line.name + ": X");
    const float y = ReadNumber(line.args[first + 1], line.name + ": Y");
    if (!input.Contains(x, y))
        throw ScriptError(line.name + ": (" + line.args[first] + ", " + line.args[first + 1] + ") is outside the " +
                          std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height()) +
                          " screen");
    return {x, y};
}

void ScriptRunner::CmdFrames(ScriptRunner& r, const ScriptLine& line) {
    ExpectArgs(line, 1, "frames N");
    r.Frames(ReadCount(line.args[0], "frames"));
}

void ScriptRunner::CmdWait(ScriptRunner& r, const ScriptLine& line) {
    ExpectArgs(line, 1, "wait SECONDS");
    const float seconds = ReadNumber(line.args[0], "wait");
    if (seconds < 0.0f)
        throw ScriptError("wait: SECONDS must not be negative, got '" + line.args[0] + "'");
    // A wait of 0 seconds is let through even when time is frozen, since its loop ends at once.
    if (engine::Time::timeScale() <= 0.0f && seconds > 0.0f)
        throw ScriptError("wait: game time is frozen (time scale 0), so the wait would never end; "
                          "use wait-real or wait-until");
    const double start = engine::Time::time();
    const double end = start + static_cast<double>(seconds);
    float frozen = 0.0f;
    // With the end at 0.5, a clock at 0.49995 already counts as there, which saves an extra frame.
    while (static_cast<double>(engine::Time::time()) < end - kTimeEpsilon) {
        if (!r.Step())
            return;
        // Any frame that advances game time resets the count, so only an unbroken standstill adds
        // up to the limit. This catches a game that freezes after the wait has begun.
        if (engine::Time::deltaTime() > 0.0f) {
            frozen = 0.0f;
        } else if ((frozen += engine::Time::unscaledDeltaTime()) >= kFrozenLimit) {
            throw ScriptError("wait: game time has stood still (time scale 0) for " + Seconds(kFrozenLimit) +
                              " of real time, after " + Seconds(engine::Time::time() - start) + " of " +
                              Seconds(seconds) + "; use wait-real or wait-until");
        }
    }
}

void ScriptRunner::CmdWaitReal(ScriptRunner& r, const ScriptLine& line) {
    ExpectArgs(line, 1, "wait-real SECONDS");
    const float seconds = ReadNumber(line.args[0], "wait-real");
    if (seconds < 0.0f)
        throw ScriptError("wait-real: SECONDS must not be negative, got '" + line.args[0] + "'");
    // Measured on the real clock, so a time scale of 0 does not hold it up; frames still run
    // meanwhile.
    const double end = static_cast<double>(engine::Time::realtimeSinceStartup()) + static_cast<double>(seconds);
    while (static_cast<double>(engine::Time::realtimeSinceStartup()) < end - kTimeEpsilon)
        if (!r.Step())
            return;
}

void ScriptRunner::CmdWaitUntil(ScriptRunner& r, const ScriptLine& line) {
    const std::size_t eq = line.rest.find('=');
    const std::string what = Trim(line.rest.substr(0, eq));
    auto& subjects = Subjects();
    auto it = subjects.find(what);
    // A line without '=' is malformed whatever its subject, so it is left for Parse to report.
    if (eq != std::string::npos && it == subjects.end()) {
        std::vector<std::string> names;
        for (const auto& s : subjects)
            names.push_back(s.first);
        throw ScriptError("wait-until: unknown subject '" + what + "' (known: " + Join(names) + ")");
    }
    const WaitUntilArgs args =
        WaitUntilArgs::Parse(line.rest, it == subjects.end() ? WaitUntilArgs::KnownValue{} : it->second.known);
    // `it` can be end() only for a line without '=', and this dereference relies on Parse having
    // thrown for that.
    const SubjectEntry& subject = it->second;
    const std::string shown = "wait-until " + args.what + "=" + args.value;
    // Refused here, before any frame runs, and not after the full timeout.
    if (subject.known && !subject.known(args.value))
        throw ScriptError(shown + ": '" + args.value + "' is not a valid " + args.what +
                          ", so it can never be reached");

    const WaitResult result = r.RunUntil([&] { return subject.current() == args.value; }, args.timeout);
    if (result == WaitResult::Done)
        return;
    const std::string now = "; " + args.what + " is '" + subject.current() + "'";
    if (result == WaitResult::Quit)
        throw ScriptError(shown + ": the game quit first" + now);
    // Only a timeout prints these dumps, as an aid to finding what the game was stuck on. They go
    // to the output before the error is reported, and a kind that is not registered is skipped.
    for (const char* kind : {"routines", "log"})
        if (Dumps::Has(kind))
            r.PrintDump(kind);
    throw ScriptError(shown + ": timed out after " + Seconds(args.timeout) + " of game time" + now);
}

void ScriptRunner::CmdPointer(ScriptRunner& r, const ScriptLine& line) {
    ExpectArgs(line, 3, "pointer down|move|up X Y");
    const std::string& action = line.args[0];
    if (action != "down" && action != "move" && action != "up")
        throw ScriptError("pointer: expected down, move or up, got '" + action + "'");
    const engine::Vector2 p = r.ReadPoint(line, 1);
    // Down and up have to alternate, while a move is allowed either way: with the pointer up it is
    // a hover.
    if (action == "down") {
        if (r.input.IsDown())
            throw ScriptError("pointer down: the pointer is already down");
        r.input.Down(p.x, p.y);
    } else if (action == "up") {
        if (!r.input.IsDown())
            throw ScriptError("pointer up: the pointer is not down");
        r.input.Up(p.x, p.y);
    } else {
        r.input.Move(p.x, p.y);
    }
    r.DeliverInput();
}

void ScriptRunner::CmdTap(ScriptRunner& r, const ScriptLine& line) {
    ExpectArgs(line, 2, "tap X Y");
    const engine::Vector2 p = r.ReadPoint(line, 0);
    if (r.input.IsDown())
        throw ScriptError("tap: the pointer is held down; release it with 'pointer up X Y' first");
    // Both events are queued before any frame runs, and DeliverInput goes on until both have been
    // consumed.
    r.input.Down(p.x, p.y);
    r.input.Up(p.x, p.y);
    r.DeliverInput();
}

void ScriptRunner::CmdDrag(ScriptRunner& r, const ScriptLine& line) {
    // Reached with neither 4 nor 5 words, so this call always throws; it is used for its message.
    if (line.args.size() != 4 && line.args.size() != 5)
        ExpectArgs(line, 4, "drag X1 Y1 X2 Y2 [FRAMES]");
    const engine::Vector2 from = r.ReadPoint(line, 0);
    // Both ends are read before the press, so a bad end point cannot leave the pointer held down.
    const engine::Vector2 to = r.ReadPoint(line, 2);
    const int frames = line.args.size() == 5 ? ReadCount(line.args[4], "drag: FRAMES") : kDefaultDragFrames;
    if (frames < 1)
        throw ScriptError("drag: FRAMES must be at least 1");
    if (r.input.IsDown())
        throw ScriptError("drag: the pointer is held down; release it with 'pointer up X Y' first");
    r.input.Down(from.x, from.y);
    r.DeliverInput();
    for (int i = 1; i <= frames; ++i) {
        // With 10 frames from x 100 to 200 the moves go to 110, 120 and so on up to 200. The last
        // has t = 1 and so reaches the end point before the release.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        r.input.Move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        r.DeliverInput();
    }
    r.input.Up(to.x, to.y);
    r.DeliverInput();
}

void ScriptRunner::CmdKey(ScriptRunner& r, const ScriptLine& line) {
    ExpectArgs(line, 1, "key NAME");
    const auto key = FindScriptKey(line.args[0]);
    if (!key)
        throw ScriptError("key: unknown key '" + line.args[0] +
                          "' (A-Z, 0-9, Space, Return, Escape, Backspace, Tab, UpArrow, DownArrow, LeftArrow, "
                          "RightArrow, F11, Mouse0-Mouse2; also Back, Esc, Enter, Up, Down, Left, Right)");
    // Queues the press and the release together; the frames run afterwards deliver both, so no key
    // stays held after the command.
    ScriptInput::PressKey(*key);
    r.DeliverInput();
}

void ScriptRunner::CmdType(ScriptRunner& r, const ScriptLine& line) {
    if (line.rest.empty())
        throw ScriptError("type: expected 'type TEXT'");
    // Selection alone is not enough: the selected object has to carry an input field, and that
    // field has to have the focus.
    engine::GameObject* selected = engine::EventSystem::currentSelectedGameObject();
    const engine::InputField* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
    if (!field || !field->isFocused())
        throw ScriptError("type: no text field has the focus; click one first");
    // The rest of the line is sent as written, so runs of blanks inside the text survive; those at
    // its ends were trimmed by the reader.
    engine::TypedText::Inject(line.rest);
    r.DeliverInput();
}

void ScriptRunner::CmdDump(ScriptRunner& r, const ScriptLine& line) {
    ExpectArgs(line, 1, "dump WHAT");
    r.PrintDump(line.args[0]);
}

void ScriptRunner::CmdExpect(ScriptRunner&, const ScriptLine& line) {
    const Expectation e = Expectation::Parse(line.rest);
    if (!Dumps::Has(e.Kind()))
        throw ScriptError("expect: unknown dump '" + e.Kind() + "' (known: " + Join(Dumps::Names()) + ")");
    // The dump is made afresh and no frame runs, so the check sees the state the previous line
    // left. A failed check throws and ends the script like any other error.
    e.Check(Dumps::Make(e.Kind()));
}

void ScriptRunner::CmdScreenshot(ScriptRunner&, const ScriptLine& line) {
    // FILE has to be a single word, so a path containing blanks is refused.
    ExpectArgs(line, 1, "screenshot FILE");
    if (!engine::Screenshot::Save(line.args[0]))
        throw ScriptError("screenshot: cannot write '" + line.args[0] + "'");
}

void ScriptRunner::CmdQuit(ScriptRunner& r, const ScriptLine& line) {
    ExpectArgs(line, 0, "quit");
    // Only sets the flag; Run looks at it once the handler has returned and ends with the success
    // code.
    r.quitCommand = true;
}
