/*
 * Drives one run from the command line to the exit code. Main parses the options and builds the
 * object; Run calls Prepare, Start and LoadLaunchScene in that order, then follows one of three
 * courses: a script, a number of frames, or frames until something asks to quit. Prepare fails
 * before `started` is set, so its errors need no teardown. From Start on, Quit has to run, and the
 * destructor covers the ways out of Run that are exceptions.
 */
#include "app/Application.h"

#include "engine/audio/AudioBackend.h"
#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Prefs.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFiles.h"
#include "engine/data/StreamingAssets.h"
#include "engine/input/Input.h"
#include "engine/platform/AdPlaceholderView.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PlatformKind.h"
#include "engine/platform/ServiceDispatcher.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/Window.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"

#include "app/AppPaths.h"
#include "app/EngineDumps.h"
#include "app/ExitCode.h"
#include "app/GameHooks.h"
#include "app/LogRing.h"
#include "app/ScriptInput.h"
#include "app/ScriptRunner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

namespace {

/// All of standard input into `text`. False, with the reason in `problem`, when it cannot be
/// read: closed, a folder, a read error. Read with the descriptor itself, because a stream
/// would report a closed input as an empty one.
bool ReadStandardInput(std::string& text, std::string& problem) {
    text.clear();
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0) {
            // A signal can interrupt the read before a byte arrives; that is no failure, so the
            // read is repeated.
            if (errno == EINTR)
                continue;
            problem = errno == EBADF ? std::string("it is closed") : std::generic_category().message(errno);
            return false;
        }
        if (got == 0)
            return true;
        // A pipe may deliver less than a full buffer, so only a read of 0 bytes ends the text.
        // Appending by length also keeps zero bytes.
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

int Application::Main(int argc, char** argv) {
    try {
        CommandLine::Result parsed = CommandLine::Parse(argc, argv, std::cout, std::cerr);
        if (!parsed.options)
            return parsed.exitCode;
        Application app(*parsed.options, std::cout, std::cerr);
        // An exception from Run destroys `app` first, so the engine is already shut down when the
        // handler below prints.
        return app.Run(argc > 0 ? argv[0] : nullptr);
    } catch (const std::exception& e) {
        std::cerr << "bistro: internal error: " << e.what() << "\n";
        return ExitCode::Internal;
    }
}

Application::Application(AppOptions appOptions, std::ostream& output, std::ostream& errors)
    : options(std::move(appOptions)), out(output), err(errors) {}

// Acts only when an exception left Run between Start and Quit; Quit clears `started`, so the
// shutdown is not done twice.
Application::~Application() {
    if (started)
        Quit();
}

bool Application::Prepare(const char* argv0, std::string& script) {
    // `frames` is an optional, so --frames 0 counts as given: the run loads the launch scene,
    // steps no frame and quits.
    if (options.headless && !options.frames && options.script.empty()) {
        err << "bistro: a headless run needs --frames N or --script FILE (nothing else would end it)\n";
        return false;
    }

    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    const AppPaths::Found foundAssets =
        AppPaths::FindAssets(options.assetsDir, std::getenv("BISTRO_ASSETS"), cwd, AppPaths::ExecutableFolder(argv0));
    if (foundAssets.path.empty()) {
        err << "bistro: " << foundAssets.error << "\n";
        return false;
    }
    assets = foundAssets.path;
    // Has to be set before the data path is asked for just below, or --data-dir would come too
    // late for it.
    engine::DataFolder::SetOverride(options.dataDir);
    try {
        data = engine::DataFolder::persistentDataPath(); // made now, so a bad folder fails before any frame
    } catch (const std::exception& e) {
        err << "bistro: " << e.what() << "\n";
        return false;
    }

    if (options.script == "-") {
        std::string problem;
        if (!ReadStandardInput(script, problem)) {
            err << "bistro: cannot read the script from standard input: " << problem << "\n";
            return false;
        }
    } else if (!options.script.empty()) {
        std::ifstream file;
        // On Linux a stream can open a folder and fail only when read, so anything but a regular
        // file is refused up front. With `ec`, a missing path is simply false.
        if (std::filesystem::is_regular_file(options.script, ec))
            file.open(options.script, std::ios::binary);
        std::ostringstream text;
        if (file.is_open())
            text << file.rdbuf();
        // Copying an empty file sets the fail bit on `text`, not on `file`. Only `file` is tested,
        // so an empty script is accepted.
        if (!file.is_open() || file.bad()) {
            err << "bistro: cannot read the script '" << options.script << "'\n";
            return false;
        }
        script = text.str();
    }
    return true;
}

bool Application::Start() {
    // Set before any set-up, so that a failure halfway through still gets a full Quit.
    started = true;
    if (options.headless) {
        // Headless frames advance by a fixed step whatever the wall clock says, so game time
        // depends on the number of frames, not on the machine's speed.
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        engine::Screen::SetSize(options.screenWidth, options.screenHeight);
    } else {
        engine::Time::SetClock(std::make_unique<engine::SystemClock>());
    }
    engine::Resources::SetRoot(assets);
    engine::StreamingAssets::SetRoot(assets);
    // Without --seed the generator is left as it is. Seed 0 is a real seed, because the optional
    // is tested and not its value.
    if (options.seed)
        engine::Random::InitState(*options.seed);
    engine::Input::Install();
    engine::ServiceDispatcher::Install();
    // The two platform enums are joined by their names. Each word PlatformName returns must be one
    // ParsePlatformKind knows, since the result is dereferenced directly.
    engine::Application::SetPlatform(*engine::ParsePlatformKind(PlatformName(options.platform)));
    engine::SpriteCatalogue::Load(assets / "sprites");
    if (options.headless) {
        engine::HeadlessBackend::Install();
    } else {
        if (!engine::Window::Open(options.windowWidth, options.windowHeight, "Bistro")) {
            err << "bistro: the window could not be opened (is there a display?)\n";
            return false;
        }
        engine::RenderSystem::Install();
        engine::Audio::UseDevice();
        engine::Application::SetLinkOpener(std::make_shared<engine::SdlLinkOpener>());
        engine::Application::SetSystemLanguage(engine::Application::DetectSystemLanguage());
        engine::Device::ApplyToDisplay();
    }
    // Must exist before EngineDumps::Install, which is handed a reference to it.
    log = std::make_unique<LogRing>();

    // Every layer's hooks. Game layers add their installers here (scenes, dumps, commands).
    engine::Prefabs::SetRoot(assets);
    // Bad JSON and unreadable files are the user's to mend and end as a usage error. Other
    // exceptions pass on to Main and end as ExitCode::Internal.
    try {
        engine::SceneFiles::Install(assets); // the build list of assets/scenes/build.json and the scene files
    } catch (const engine::JsonError& e) {
        err << "bistro: " << e.what() << "\n"; // names the file
        return false;
    } catch (const engine::IoError& e) {
        err << "bistro: " << e.what() << "\n";
        return false;
    }
    EngineDumps::Install(*log);
    GameHooks::Install();

    if (!options.headless)
        engine::AdPlaceholderView::Create(); // the stand-in's ads show as a card in the window
    engine::Log::Info(std::string("bistro: ") + (options.headless ? "headless " : "window ") +
                      std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height()) +
                      ", platform " + PlatformName(options.platform) + ", assets " + assets.string() + ", data " +
                      data.string());
    return true;
}

bool Application::LoadLaunchScene() {
    const auto& buildList = engine::SceneManager::BuildList();
    if (buildList.empty()) {
        err << "bistro: the build list has no scenes\n";
        return false;
    }
    const std::string scene = options.scene.empty() ? buildList.front() : options.scene;
    // A negative index means the name is not in the list; the message then spells out the names
    // that are.
    if (engine::SceneManager::BuildIndexOf(scene) < 0) {
        std::string names;
        for (const std::string& n : buildList)
            names += (names.empty() ? "" : ", ") + n;
        err << "bistro: unknown scene '" << scene << "' (the build list has: " << names << ")\n";
        return false;
    }
    engine::SceneManager::LoadScene(scene);
    return true;
}

int Application::Run(const char* argv0) {
    std::string script;
    if (!Prepare(argv0, script))
        return ExitCode::Usage;
    // The short circuit matters: the build list that LoadLaunchScene reads is filled during Start.
    // Quit's result is ignored because the code is already Usage.
    if (!Start() || !LoadLaunchScene()) {
        Quit();
        return ExitCode::Usage;
    }
    int code = ExitCode::Ok;
    if (!options.script.empty()) {
        code = RunScript(script);
    } else if (options.frames) {
        // The count is an upper limit: with --frames 100, a quit requested in frame 10 ends the
        // loop after that frame.
        for (int i = 0; i < *options.frames && !engine::Runtime::IsQuitRequested(); ++i)
            StepFrame();
    } else {
        // Reached only with a window, as Prepare refuses a headless run without frames or script.
        // StepFrame returning false ends the run as well as a quit request does.
        while (!engine::Runtime::IsQuitRequested() && StepFrame()) {
        }
    }
    // A failed save only replaces Ok. A script that failed keeps its own code, which says more
    // about the run.
    if (!Quit() && code == ExitCode::Ok)
        code = ExitCode::Usage;
    return code;
}

bool Application::StepFrame() {
    if (engine::Window::IsOpen())
        return engine::Window::RunFrame();
    engine::Runtime::Step();
    return true;
}

int Application::RunScript(const std::string& script) {
    StepFrame(); // the launch scene loads and starts before the first line
    // The flag follows the --platform option, so it is true for android and ios even when the run
    // is on a desktop machine.
    ScriptInput input(options.platform != Platform::Desktop);
    ScriptRunner runner(input, out, err);
    std::istringstream lines(script);
    return runner.Run(lines, options.script == "-" ? std::string("<stdin>") : options.script);
}

// Returns true when there is nothing to quit. The flag is cleared before the work, so the
// destructor's later call finds nothing left to do.
bool Application::Quit() {
    if (!started)
        return true;
    started = false;
    engine::Runtime::RaiseApplicationQuit();
    bool saved = true;
    // Saving comes after the quit event, so preferences changed by its handlers are written too.
    // The exception is held here because the shutdown and the closing of the window must still
    // follow.
    try {
        engine::Prefs::SaveIfDirty();
    } catch (const std::exception& e) {
        err << "bistro: the preferences could not be saved: " << e.what() << "\n";
        saved = false;
    }
    engine::Runtime::Shutdown();
    engine::Window::Close();
    return saved;
}
