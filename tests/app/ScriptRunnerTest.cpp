/*
 * Runs scripts against the headless engine and checks the exit code, the printed text, the number
 * of frames run and what the game saw of the input. The DriverTest fixture starts every test in
 * "Alpha" after one frame, and its Run plays a script under the name "test.script". Time is
 * measured in frames of a fixed 1/60 s, so durations turn into exact counts. "Alpha" switches to
 * "Game 1" after about 0.5 s of game time, which limits how long a test may stay in it. Several
 * tests also register commands or subjects of their own.
 */
#include "app/ScriptRunner.h"

#include "engine/runtime/GameObject.h"

#include "DriverFixture.h"
#include "app/Dumps.h"
#include "app/ScriptError.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

class ScriptRunnerTest : public DriverTest {};

// getline yields no empty piece after a final line break, so the size is the number of lines
// printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace

// A line that cannot be carried out stops the script with "name:line: message" and code 2.
TEST_F(ScriptRunnerTest, FailuresNameTheLineAndExitWithTwo) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\n# a comment\n\njump 3\n", "test.script:4: unknown command 'jump'"},
        {"frames x\n", "test.script:1: frames: expected a whole number >= 0, got 'x'"},
        {"frames\n", "test.script:1: frames: expected 'frames N', got 0 arguments"},
        {"frames 1 2\n", "frames: expected 'frames N', got 2 arguments"},
        {"wait -1\n", "wait: SECONDS must not be negative"},
        {"wait soon\n", "wait: expected a number, got 'soon'"},
        {"tap 1081 10\n", "tap: (1081, 10) is outside the 1080x1920 screen"},
        {"tap 10 -1\n", "is outside the 1080x1920 screen"},
        {"pointer up 1 1\n", "pointer up: the pointer is not down"},
        {"pointer down 1 1\npointer down 2 2\n", "test.script:2: pointer down: the pointer is already down"},
        {"pointer down 1 1\ntap 2 2\n", "test.script:2: tap: the pointer is held down"},
        {"pointer sideways 1 1\n", "pointer: expected down, move or up, got 'sideways'"},
        {"drag 0 0 10 10 0\n", "drag: FRAMES must be at least 1"},
        {"key Nope\n", "key: unknown key 'Nope'"},
        {"dump nothing\n", "dump: unknown dump 'nothing' (known: scene, log, routines)"},
        {"expect nothing.x == 1\n", "expect: unknown dump 'nothing'"},
        {"expect scene.name == Other\n",
         "test.script:1: expect failed: scene.name is \"Alpha\", expected == \"Other\""},
        {"screenshot /nonexistent-folder/shot.png\n", "screenshot: cannot write '/nonexistent-folder/shot.png'"},
        {"quit now\n", "quit: expected 'quit', got 1 argument"},
        {"wait-until scene=Nowhere\n", "'Nowhere' is not a valid scene, so it can never be reached"},
        {"wait-until mood=happy\n", "wait-until: unknown subject 'mood' (known: scene)"},
        {"wait-until scene\n", "wait-until: expected 'wait-until WHAT=VALUE [TIMEOUT_S]'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each Run has a new ScriptInput, so a pointer left down by one case does not disturb the
        // next.
        const Result r = Run(c.script);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // One error gives exactly one line, with no follow-up messages.
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    }
}

TEST_F(ScriptRunnerTest, UnknownCommandsFailBeforeAnyLineRuns) {
    const int before = Time::frameCount();
    // The unknown command comes last. Were names looked up only when a line is reached, the 30
    // frames would have run by then.
    const Result r = Run("frames 30\nexpect scene.name == Alpha\nteleport\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(Time::frameCount(), before);
}

TEST_F(ScriptRunnerTest, CommentsBlankLinesAndWindowsLineEndingsAreAccepted) {
    // The script opens with a UTF-8 byte order mark, which must not become part of the first line,
    // or the # would no longer start a comment.
    const Result r =
        Run("\xEF\xBB\xBF# start\r\n\r\n   frames 2   \r\n\t# indented comment\r\nexpect scene.name == Alpha\r\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(ScriptRunnerTest, WordsAreSeparatedBySpacesAndTabsOnly) {
    // Other control characters belong to the word they stand in, so the name, the words and
    // the rest after the name always agree.
    std::istringstream script("\rframes 1\n say\ta  b\v c \n");
    const std::vector<ScriptLine> lines = ScriptRunner::ReadLines(script);
    ASSERT_EQ(lines.size(), 2u);
    // A carriage return is dropped at the end of a line but kept in front of a word, where it
    // makes the name a different one.
    EXPECT_EQ(lines[0].name, "\rframes");
    EXPECT_EQ(lines[0].rest, "1");
    EXPECT_EQ(lines[1].number, 2);
    EXPECT_EQ(lines[1].name, "say");
    EXPECT_EQ(lines[1].args, (std::vector<std::string>{"a", "b\v", "c"}));
    // The rest keeps the two blanks between the words and loses only those at its ends.
    EXPECT_EQ(lines[1].rest, "a  b\v c");

    // The same first line run as a script: the name with the carriage return is unknown, though
    // "frames" exists.
    const Result r = Run("\rframes 1\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("test.script:1: unknown command '\rframes'"), std::string::npos) << r.err;
}

TEST_F(ScriptRunnerTest, TimeCommandsRunTheFramesTheyNeed) {
    struct Case {
        const char* script;
        int frames; // frames run by the script
    };
    const Case cases[] = {
        {"frames 0\n", 0}, {"frames 7\n", 7},       {"wait 0\n", 0}, {"wait 0.1\n", 6}, // 6/60 s
        {"wait 1\n", 60},  {"wait-real 0.5\n", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The engine carries on from case to case, so the difference is compared and not the count
        // itself.
        const int before = Time::frameCount();
        EXPECT_EQ(Run(c.script).code, 0);
        EXPECT_EQ(Time::frameCount() - before, c.frames);
    }
}

TEST_F(ScriptRunnerTest, WaitRefusesFrozenGameTimeButWaitRealRuns) {
    Time::SetTimeScale(0.0f);
    const int before = Time::frameCount();
    // With a time scale of 0 the second would never pass, so the command fails at once and runs no
    // frame.
    const Result frozen = Run("wait 1\n");
    EXPECT_EQ(frozen.code, 2);
    EXPECT_NE(frozen.err.find("game time is frozen (time scale 0)"), std::string::npos) << frozen.err;
    EXPECT_EQ(Time::frameCount(), before);

    EXPECT_EQ(Run("wait-real 0.25\n").code, 0);
    // 0.25 s of real time at 60 frames per second is 15 frames, whatever the time scale.
    EXPECT_EQ(Time::frameCount() - before, 15);
}

TEST_F(ScriptRunnerTest, WaitFailsWhenGameTimeFreezesOnTheWay) {
    // Game time is running when the wait begins and stops about 15 frames later, so a check at the
    // start of the command alone would not catch it.
    GameObject::Create("Freezer").AddComponent<TimeFreezer>().at = 0.25f;
    const int before = Time::frameCount();
    const Result r = Run("wait 5\nframes 1\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("test.script:1: wait: game time has stood still"), std::string::npos) << r.err;
    // About 0.25 s until the freeze, then 10 s of real time.
    EXPECT_NEAR(Time::frameCount() - before, 15 + 600, 3);
}

TEST_F(ScriptRunnerTest, WaitUntilSeesTheSceneChange) {
    // The 1 belongs to the scene name here and is not read as a time-out.
    const Result r = Run("wait-until scene=Game 1\nexpect scene.name == Game 1\nexpect scene.roots.0.name == Marker\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // The switch is due at 0.5 s of game time; the new scene is active at the next frame's scene point.
    EXPECT_NEAR(Time::time(), 0.5f + 2.0f / 60.0f, 1.5f / 60.0f);
}

TEST_F(ScriptRunnerTest, WaitUntilThatAlreadyHoldsCostsNoFrame) {
    const int before = Time::frameCount();
    // The condition is tested before the first frame is run.
    EXPECT_EQ(Run("wait-until scene=Alpha\n").code, 0);
    EXPECT_EQ(Time::frameCount(), before);
}

TEST_F(ScriptRunnerTest, WaitUntilTimeOutDumpsRoutinesAndLogThenFails) {
    Log::Info("a line before the time-out");
    const int before = Time::frameCount();
    // "Beta" is a valid scene that nothing loads. The time-out of 0.25 s ends before the switch at
    // 0.5 s, so the scene is still "Alpha" and its routine is still waiting.
    const Result r = Run("wait-until scene=Beta 0.25\nframes 1\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("test.script:1: wait-until scene=Beta: timed out after 0.25 s of game time; scene is 'Alpha'"),
              std::string::npos)
        << r.err;
    // 0.25 s is 15 frames, and the "frames 1" after the failed line adds none.
    EXPECT_EQ(Time::frameCount() - before, 15);

    const auto out = Lines(r.out);
    // The routines come first and the log second, one JSON line each.
    ASSERT_EQ(out.size(), 2u) << r.out;
    const auto routines = nlohmann::json::parse(out[0]);
    EXPECT_EQ(routines["dump"], "routines");
    ASSERT_EQ(routines["routines"].size(), 1u);
    EXPECT_EQ(routines["routines"][0]["owner"], "Probe");
    EXPECT_EQ(routines["routines"][0]["type"], "SceneSwitcher");
    EXPECT_EQ(routines["routines"][0]["waiting"], "WaitForSeconds 0.5");
    // Only the start of the location is compared, so the test does not depend on the line in that
    // source file.
    EXPECT_EQ(routines["routines"][0]["started"].get<std::string>().rfind("tests/app/DriverFixture.cpp:", 0), 0u)
        << routines["routines"][0]["started"];
    const auto logDump = nlohmann::json::parse(out[1]);
    EXPECT_EQ(logDump["dump"], "log");
    EXPECT_EQ(logDump["lines"].back()["text"], "a line before the time-out");
}

// While game time stands still the time-out counts real time, so a paused game cannot hang a script.
TEST_F(ScriptRunnerTest, WaitUntilTimesOutInRealTimeWhileTimeIsFrozen) {
    Time::SetTimeScale(0.0f);
    const int before = Time::frameCount();
    // The last number is the time-out and "Game 1" the scene. The switch waits for game time and
    // so cannot happen; 2 s of real time are 120 frames.
    const Result r = Run("wait-until scene=Game 1 2\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(Time::frameCount() - before, 120);
}

TEST_F(ScriptRunnerTest, TapIsDownInOneFrameAndUpInTheNextAtTheTurnedOverPosition) {
    ASSERT_EQ(Run("tap 100 200\n").code, 0);
    ASSERT_EQ(PointerFrames().size(), 2u);
    const PointerFrame& down = PointerFrames()[0];
    const PointerFrame& up = PointerFrames()[1];
    // The button counts as held in the frame it goes down, but no longer in the frame it comes up.
    EXPECT_EQ(down.flags, "dh");
    EXPECT_EQ(up.flags, "u");
    EXPECT_EQ(up.frame, down.frame + 1);
    // Scripts measure y from the top and the engine from the bottom, so 200 becomes 1920 - 200 =
    // 1720.
    EXPECT_EQ(down.mouse, Vector3(100.0f, kHeight - 200.0f, 0.0f));
    EXPECT_EQ(down.touches, 0) << "the desktop has no touches";
}

TEST_F(ScriptRunnerTest, DragSpreadsItsMovesOverTheFrames) {
    ASSERT_EQ(Run("drag 0 0 100 40 4\n").code, 0);
    std::vector<std::string> flags;
    std::vector<float> xs;
    for (const PointerFrame& f : PointerFrames()) {
        flags.push_back(f.flags);
        xs.push_back(f.mouse.x);
    }
    // One frame for the press, four for the moves and one for the release make six.
    EXPECT_EQ(flags, (std::vector<std::string>{"dh", "h", "h", "h", "h", "u"}));
    // Each of the 4 moves covers 100 / 4 = 25 pixels. The last one reaches the end point, so the
    // release happens there without a further jump.
    EXPECT_EQ(xs, (std::vector<float>{0.0f, 25.0f, 50.0f, 75.0f, 100.0f, 100.0f}));
    EXPECT_EQ(PointerFrames().back().mouse.y, kHeight - 40.0f);
}

TEST_F(ScriptRunnerTest, PointerCommandsHoldBetweenDownAndUp) {
    ASSERT_EQ(Run("pointer down 10 10\nframes 2\npointer move 20 20\npointer up 30 30\n").code, 0);
    std::vector<std::string> flags;
    for (const PointerFrame& f : PointerFrames())
        flags.push_back(f.flags);
    // Down, move and up take one frame each, and "frames 2" adds two in which the button stays
    // held.
    EXPECT_EQ(flags, (std::vector<std::string>{"dh", "h", "h", "h", "u"}));
    EXPECT_EQ(PointerFrames().back().mouse, Vector3(30.0f, kHeight - 30.0f, 0.0f));
}

TEST_F(ScriptRunnerTest, OnAPhoneATapIsATouchAndTheMouse) {
    // The second argument makes the input report touches as well as the mouse.
    ASSERT_EQ(Run("tap 100 200\n", true).code, 0);
    ASSERT_EQ(PointerFrames().size(), 2u);
    EXPECT_EQ(PointerFrames()[0].touches, 1);
    EXPECT_EQ(PointerFrames()[0].phase, TouchPhase::Began);
    // The touch is still listed in the frame it ends; with no touch the probe would have recorded
    // Canceled.
    EXPECT_EQ(PointerFrames()[1].phase, TouchPhase::Ended);
    EXPECT_EQ(PointerFrames()[0].mouse, Vector3(100.0f, kHeight - 200.0f, 0.0f));
}

TEST_F(ScriptRunnerTest, KeyIsPressedAndReleasedInConsecutiveFrames) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // Names may be aliases: "back" and "Escape" give the same key, and "7" is the digit key of the
    // main row.
    const Case cases[] = {{"Escape", KeyCode::Escape}, {"back", KeyCode::Escape},  {"space", KeyCode::Space},
                          {"7", KeyCode::Alpha7},      {"Enter", KeyCode::Return}, {"Left", KeyCode::LeftArrow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = Time::frameCount();
        ASSERT_EQ(Run(std::string("key ") + c.name + "\n").code, 0);
        EXPECT_EQ(Time::frameCount() - before, 2);
        // No frame follows the release, so the input state still shows it after Run has returned.
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << "released in the second frame";
        EXPECT_FALSE(Input::GetKey(c.key));
    }
}

TEST_F(ScriptRunnerTest, DumpPrintsOneJsonLinePerCommand) {
    GameObject& root = GameObject::Create("Root");
    GameObject::Create("Child", root.transform()).SetActive(false);
    const Result r = Run("dump scene\ndump log\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto out = Lines(r.out);
    ASSERT_EQ(out.size(), 2u);
    // The order of the fields is checked on the raw text, because nlohmann::json sorts keys once
    // it has parsed them.
    EXPECT_EQ(out[0].rfind("{\"dump\":\"scene\",", 0), 0u) << out[0];
    const auto scene = nlohmann::json::parse(out[0]);
    EXPECT_EQ(scene["name"], "Alpha");
    EXPECT_EQ(scene["buildIndex"], 0);
    // Dumping runs no frame, so the number in the dump is still the current one.
    EXPECT_EQ(scene["frame"], Time::frameCount());
    // The first root is the fixture's "Probe" and the second is the "Root" created above. The
    // inactive child is listed too.
    ASSERT_EQ(scene["roots"].size(), 2u);
    EXPECT_EQ(scene["roots"][0]["components"], nlohmann::json({"Transform", "PointerProbe", "SceneSwitcher"}));
    EXPECT_EQ(scene["roots"][1]["children"][0]["name"], "Child");
    EXPECT_EQ(scene["roots"][1]["children"][0]["active"], false);
    EXPECT_EQ(out[1].rfind("{\"dump\":\"log\",", 0), 0u) << out[1];
}

TEST_F(ScriptRunnerTest, QuitEndsTheScriptAndAGameQuitWithLinesLeftFails) {
    const int before = Time::frameCount();
    // A quit in the script is a planned end, so the lines after it are skipped without an error.
    EXPECT_EQ(Run("quit\nframes 10\n").code, 0);
    EXPECT_EQ(Time::frameCount(), before);

    ScriptRunner::RegisterCommand("game-quits", [](ScriptRunner& r, const ScriptLine&) {
        Runtime::RequestQuit();
        r.Frames(5); // no frame runs after a quit request
    });
    EXPECT_EQ(Run("game-quits\n").code, 0) << "the last line may end the game";
    // Here the game itself ends early, and the lines left over turn that into a failure. The
    // message names the line that was running, not the first one skipped.
    const Result r = Run("game-quits\nframes 1\nframes 1\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("test.script:1: the game quit during this line; 2 lines after it were not run"),
              std::string::npos)
        << r.err;
    // Neither the five frames the command asked for nor those of the skipped lines were run.
    EXPECT_EQ(Time::frameCount(), before);

    // The quit request is still pending from the runs above, so the wait gives up at once, and
    // with its own message instead of a time-out.
    const Result wait = Run("wait-until scene=Beta\n");
    EXPECT_EQ(wait.code, 2);
    EXPECT_NE(wait.err.find("wait-until scene=Beta: the game quit first; scene is 'Alpha'"), std::string::npos)
        << wait.err;
}

TEST_F(ScriptRunnerTest, RegisteredCommandsAndSubjectsExtendTheLanguage) {
    std::vector<std::string> seen;
    // The handler gets the parsed line: rest keeps the double blank of "hello  big world", while
    // args splits it into 3 words.
    ScriptRunner::RegisterCommand("say", [&seen](ScriptRunner& r, const ScriptLine& line) {
        seen.push_back(std::to_string(line.number) + "|" + line.rest + "|" + std::to_string(line.args.size()));
        r.Frames(1);
        // The check comes after the frame, so an error may also be thrown once a command has run
        // part of its work.
        if (line.args.empty())
            throw ScriptError("say: nothing to say");
    });
    std::string mode = "Wait";
    int framesUntilPlay = 3;
    // A subject has a function that reads its present value and, here, a second one that says
    // which values can ever occur.
    ScriptRunner::RegisterSubject(
        "mode",
        [&mode, &framesUntilPlay] {
            // The counter falls with every read: the first three return "Wait" and the fourth
            // "Play", which ends the wait.
            if (framesUntilPlay-- <= 0)
                mode = "Play";
            return mode;
        },
        [](const std::string& value) { return value == "Wait" || value == "Play"; });

    const Result ok = Run("say hello  big world\nwait-until mode=Play\n");
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(seen, (std::vector<std::string>{"1|hello  big world|3"}));
    EXPECT_EQ(mode, "Play");

    const Result failed = Run("\nsay\n");
    EXPECT_EQ(failed.code, 2);
    EXPECT_NE(failed.err.find("test.script:2: say: nothing to say"), std::string::npos) << failed.err;
    // The second function refuses "Sleep", so the command fails as impossible instead of waiting
    // for it.
    EXPECT_EQ(Run("wait-until mode=Sleep\n").code, 2) << "not a known mode";
}

TEST_F(ScriptRunnerTest, RegistrationRefusesTakenAndMalformedNames) {
    auto nothing = [](ScriptRunner&, const ScriptLine&) {};
    ScriptRunner::RegisterCommand("click", nothing);
    EXPECT_TRUE(ScriptRunner::HasCommand("click"));
    EXPECT_THROW(ScriptRunner::RegisterCommand("click", nothing), std::logic_error);
    // Commands of the language and registered ones share one set of names.
    EXPECT_THROW(ScriptRunner::RegisterCommand("frames", nothing), std::logic_error) << "built-ins are taken";
    EXPECT_THROW(ScriptRunner::RegisterCommand("two words", nothing), std::logic_error);
    EXPECT_THROW(ScriptRunner::RegisterCommand("empty", nullptr), std::logic_error);
    EXPECT_THROW(ScriptRunner::RegisterSubject("scene", [] { return std::string(); }), std::logic_error);
    // The equals sign separates the subject from the value in wait-until, so a name must not
    // contain one.
    EXPECT_THROW(ScriptRunner::RegisterSubject("a=b", [] { return std::string(); }), std::logic_error);
}

TEST_F(ScriptRunnerTest, ExceptionsFromCommandsFailTheScript) {
    // A plain exception does not name its command, so the runner puts "explode: " in front. The
    // text of a ScriptError is used as it is, as the "say" command shows.
    ScriptRunner::RegisterCommand(
        "explode", [](ScriptRunner&, const ScriptLine&) { throw std::runtime_error("the board is gone"); });
    const Result r = Run("explode\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("test.script:1: explode: the board is gone"), std::string::npos) << r.err;
}
