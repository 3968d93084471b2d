/*
 * Runs the whole application without a window and judges it by its exit code, its two text
 * streams, the recorded log and the engine state left behind. The fixture prepares options that
 * point into a temporary folder; each test adjusts them, calls the run helper and then inspects
 * the results. Refused or failed runs are expected to return 2, completed ones 0.
 */
#include "app/Application.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each test runs in its own process, so every Application starts on a fresh engine.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("bistro-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        options.headless = true;
        // Keeps whatever the application saves inside the temporary folder, away from a player's
        // real data.
        options.dataDir = (folder / "data").string();
        // ctest sets BISTRO_ASSETS; without it the application's own search finds the source tree.
        if (const char* assets = std::getenv("BISTRO_ASSETS"))
            options.assetsDir = assets;
    }
    void TearDown() override { fs::remove_all(folder); }

    // Builds a new application from the current options on each call, but the streams belong to
    // the fixture and keep their text between calls. The application is destroyed before the
    // caller checks anything.
    int Run() {
        Application app(options, out, err);
        return app.Run(nullptr);
    }

    std::string WriteScript(const std::string& text) {
        const fs::path file = folder / "test.script";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the application opens the file. Script errors start with this file name.
        std::ofstream(file) << text;
        return file.string();
    }

    fs::path folder;
    AppOptions options;
    std::ostringstream out, err;
    engine::LogRecorder log;
};

} // namespace

// Every case starts from options that are valid for a one-frame run and spoils one thing, so the
// message can only come from that change.
TEST_F(ApplicationTest, RefusesRunsItCannotCarryOut) {
    struct Case {
        const char* name;
        void (*change)(AppOptions&);
        const char* message;
    };
    const Case cases[] = {
        {"headless with no end", [](AppOptions& o) { o.frames.reset(); },
         "a headless run needs --frames N or --script FILE"},
        {"missing script",
         [](AppOptions& o) {
             o.frames.reset();
             o.script = "/nonexistent/x.script";
         },
         "bistro: cannot read the script '/nonexistent/x.script'"},
        {"missing assets", [](AppOptions& o) { o.assetsDir = "/nonexistent/assets"; }, "(--assets) does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.frames = 1;
        options.scene.clear();
        // Taken before the change and put back at the end of the loop, so that one case's bad path
        // does not reach the next.
        const AppOptions saved = options;
        c.change(options);
        // Without this, a message from an earlier case could satisfy the search below.
        err.str("");
        EXPECT_EQ(Run(), 2);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
        options = saved;
    }
}

TEST_F(ApplicationTest, ABuildListThatIsNotJsonIsADataErrorNamingTheFile) {
    const fs::path assets = folder / "assets";
    fs::create_directories(assets / "scenes");
    std::ofstream(assets / "scenes" / "build.json") << "{\"scenes\": [\"Demo\"";
    options.assetsDir = assets.string();
    options.frames = 1;
    EXPECT_EQ(Run(), 2);
    EXPECT_NE(err.str().find("bistro: assets/scenes/build.json: parse error at line 1"), std::string::npos)
        << err.str();
    // The parse failure must be reported as bad data, not through the handler for unexpected
    // exceptions.
    EXPECT_EQ(err.str().find("internal error"), std::string::npos) << err.str();
}

TEST_F(ApplicationTest, UnknownSceneIsRefusedWithTheBuildList) {
    options.frames = 1;
    options.scene = "Demo 9";
    EXPECT_EQ(Run(), 2);
    // The message quotes the real build list in order, so adding, renaming or moving a scene there
    // means changing this text too.
    EXPECT_NE(err.str().find(
                  "bistro: unknown scene 'Demo 9' (the build list has: Demo, Demo 2, Sample, Pages, Board, Game 1)"),
              std::string::npos)
        << err.str();
    // A count of zero shows that the name is rejected before the first frame.
    EXPECT_EQ(engine::Time::frameCount(), 0);
}

TEST_F(ApplicationTest, FramesRunsThatManyFramesThenQuitsInOrder) {
    options.frames = 90; // 1.5 s: the demo has moved on to its second scene
    // Two levels are missing here, so the application has to create the parent folder as well.
    options.dataDir = (folder / "deep" / "data").string();
    EXPECT_EQ(Run(), 0) << err.str();
    EXPECT_EQ(engine::Time::frameCount(), 90);
    EXPECT_TRUE(fs::is_directory(folder / "deep" / "data")) << "the data folder is made";
    EXPECT_TRUE(log.Contains("Demo: application quit in scene 'Demo 2'"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "") << "every scene is destroyed at the quit";
    EXPECT_EQ(out.str(), "") << "no dumps without a script";
}

TEST_F(ApplicationTest, SceneOptionPicksTheLaunchScene) {
    options.frames = 1;
    options.scene = "Demo 2";
    EXPECT_EQ(Run(), 0) << err.str();
    EXPECT_TRUE(log.Contains("Demo: scene 'Demo 2' started"));
    EXPECT_FALSE(log.Contains("Demo: scene 'Demo' started"));
}

TEST_F(ApplicationTest, SeedRestartsTheEngineRandomStream) {
    // With no frames to run, no scene update can draw random numbers between the seeding and the
    // state read below.
    options.frames = 0;
    options.seed = 42;
    EXPECT_EQ(Run(), 0) << err.str();
    const engine::Random::State afterRun = engine::Random::GetState();
    // Moves the stream away from the state under test, so the next call has to rebuild it from the
    // seed alone.
    engine::Random::InitState(7);
    engine::Random::InitState(42);
    EXPECT_EQ(afterRun, engine::Random::GetState());
}

// No frame limit is set: the end of the script ends the run. The frame count is already 1 at the
// script's second line because one frame passes before the script begins.
TEST_F(ApplicationTest, ScriptStartsAfterTheFirstFrame) {
    options.script = WriteScript("expect scene.name == Demo\nexpect scene.frame == 1\n"
                                 "wait-until scene=\"Demo 2\"\ndump scene\n");
    EXPECT_EQ(Run(), 0) << err.str();
    // A reverse search limited to position 0 is a prefix test, so nothing may be printed before
    // the dump.
    EXPECT_EQ(out.str().rfind("{\"dump\":\"scene\",\"name\":\"Demo 2\"", 0), 0u) << out.str();
    EXPECT_TRUE(log.Contains("Demo: application quit in scene 'Demo 2'")) << "an orderly quit after the script";
}

TEST_F(ApplicationTest, AFailedScriptQuitsInOrderAndExitsWithTwo) {
    options.script = WriteScript("frames 1\nexpect scene.name == Elsewhere\nframes 1\n");
    EXPECT_EQ(Run(), 2);
    EXPECT_NE(err.str().find("test.script:2: expect failed: scene.name is \"Demo\""), std::string::npos) << err.str();
    // One frame before the script and one from its first line make 2; a count of 3 would mean the
    // script went on after the failed expectation.
    EXPECT_EQ(engine::Time::frameCount(), 2);
    EXPECT_TRUE(log.Contains("Demo: application quit in scene 'Demo'"));
}
