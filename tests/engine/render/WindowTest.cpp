/*
 * Feeds hand-made SDL events into a window and checks what comes out in Input, Screen, Prefs and
 * the application callbacks. Events pushed by a test wait in SDL's queue until Window::PumpEvents
 * or Window::RunFrame takes them, and key presses show in Input once a frame has run, so the usual
 * order is push, pump, frame, check. The fixture opens a 270 by 480 window for each test and adds
 * a probe that logs pause and focus callbacks.
 */
#include "engine/render/Window.h"

#include "engine/data/DataFolder.h"
#include "engine/data/Prefs.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

class AppStateProbe : public Behaviour {
    ENGINE_OBJECT(AppStateProbe, Behaviour)

public:
    // Both callbacks append to this one list, so a test can check the order between pause and
    // focus changes as well as their number.
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

ENGINE_REGISTER(AppStateProbe) {}

// The window through SDL's dummy video driver (no display); events are pushed by hand.
class WindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // SDL picks its video driver when video starts, so this must come before Window::Open.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Input::Install();
        RenderSystem::Install();
        ASSERT_TRUE(Window::Open(270, 480, "bistro test"));
        // Draining the queue before the probe exists keeps start-up events out of its log.
        Window::PumpEvents(); // whatever the driver sends at start
        probe = &GameObject::Create("probe").AddComponent<AppStateProbe>();
    }
    void TearDown() override {
        Window::Close();
        EngineTest::TearDown();
    }

    static void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        // The event carries the real window's id, as SDL's own window events do.
        e.window.windowID = SDL_GetWindowID(Window::NativeWindow());
        // SDL copies the event into its queue, so the local variable may go out of scope at once.
        SDL_PushEvent(&e);
    }
    static void PushKey(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Only the key code and the state are filled in; the scancode stays zero.
        e.key.keysym.sym = key;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    AppStateProbe* probe = nullptr;
};

} // namespace

TEST_F(WindowTest, OpensWithTheScreenAtTheDrawableSize) {
    EXPECT_TRUE(Window::IsOpen());
    EXPECT_EQ(Screen::width(), 270);
    EXPECT_EQ(Screen::height(), 480);
    EXPECT_FALSE(Window::RendererName().empty());
}

TEST_F(WindowTest, MinimiseAndRestoreRaisePauseAndFocusChangesRaiseFocus) {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); // a repeat is not a second pause
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(Window::PumpEvents());
    // Five events give four entries: the second minimise finds the application already paused.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"pause", "blur", "resume", "focus"}));
}

TEST_F(WindowTest, KeysAndMouseReachInputWithTheScreenOrigin) {
    PushKey(SDLK_ESCAPE, true);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 30;
    SDL_PushEvent(&down);
    ASSERT_TRUE(Window::PumpEvents());
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "Esc is the back key";
    // No release was pushed, so the button must still count as held a frame later.
    RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    // SDL measures y from the top and Input from the bottom: 480 - 30 = 450.
    EXPECT_EQ(Input::mousePosition(), Vector3(10.0f, 480.0f - 30.0f, 0.0f)) << "bottom-left origin";
}

TEST_F(WindowTest, QuitEndsThePumpAndAScreenshotReadsTheWindow) {
    SpriteCatalogue::Clear();
    Sprite s;
    s.name = "box";
    s.width = s.height = 100;
    s.style.fill = s.style.fillBottom = Color::Red();
    SpriteCatalogue::Add(s);
    GameObject& cam = GameObject::Create("cam");
    cam.AddComponent<Camera>().backgroundColor = Color::Blue();
    cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
    GameObject::Create("box").AddComponent<SpriteRenderer>().sprite = "box";
    RunFrames(1);
    Window::Present();
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "bistro_window_shot.png";
    ASSERT_TRUE(Screenshot::Save(file.string()));
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 270);
    EXPECT_EQ(png->h, 480);
    // A loaded PNG may come in another pixel layout; RGBA32 fixes the byte order as red, green,
    // blue, alpha, so index 0 is red and index 2 is blue.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    // Rows are stepped by pitch, since they may be padded, and pixels by 4 bytes. This is pixel
    // (135, 240), the middle of the window, where the red box lies; the next is (2, 2), which
    // shows the blue background.
    const auto* centre = static_cast<const std::uint8_t*>(rgba->pixels) + 240 * rgba->pitch + 135 * 4;
    const auto* corner = static_cast<const std::uint8_t*>(rgba->pixels) + 2 * rgba->pitch + 2 * 4;
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[2], 50);
    EXPECT_GT(corner[2], 200);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(Window::PumpEvents());
}

TEST_F(WindowTest, RunFrameStepsAndStopsWhenTheWindowCloses) {
    // Frames are counted from here, so the check does not depend on how many ran before.
    const int before = Time::frameCount();
    EXPECT_TRUE(Window::RunFrame());
    EXPECT_TRUE(Window::RunFrame());
    EXPECT_EQ(Time::frameCount(), before + 2);
    EXPECT_EQ(RenderSystem::FrameCount(), 2);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(Window::RunFrame());
    EXPECT_TRUE(Runtime::IsQuitRequested());
    EXPECT_EQ(Time::frameCount(), before + 2) << "no frame after the quit";
}

TEST_F(WindowTest, F11AndScreenFullScreenToggleTheWindow) {
    PushKey(SDLK_F11, true);
    // The release must not toggle again, or the window would be back out of full screen at the
    // check.
    PushKey(SDLK_F11, false);
    ASSERT_TRUE(Window::PumpEvents());
    EXPECT_TRUE(Window::IsFullScreen());
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetFullScreen(false); // the game leaves full screen
    ASSERT_TRUE(Window::PumpEvents());
    EXPECT_FALSE(Window::IsFullScreen());
    // This is the first frame since F11 was pushed, so the key press is still new to Input after
    // two pumps.
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F11)) << "the key still reaches the game";
}

TEST_F(WindowTest, PauseSavesThePreferencesAndFocusChangesDoNot) {
    TempFolder data;
    DataFolder::SetOverride(data.Path());
    // Reloading after the override makes the preferences start from the empty temporary folder.
    Prefs::Reload();
    Prefs::SetInt("volume", 3);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(Window::PumpEvents());
    EXPECT_EQ(data.Read("prefs.json"), "<missing>") << "a focus change saves nothing";

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(Window::PumpEvents());
    // Reload drops the values in memory, so a 3 read afterwards can only come from the file the
    // pause wrote.
    Prefs::Reload(); // as a game ended while minimised starts again
    EXPECT_EQ(Prefs::GetInt("volume"), 3);

    // The application must be resumed first: hiding while still paused would be a repeat and raise
    // no second pause.
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(Window::PumpEvents());
    // A value different from the saved 3 tells the second save from the first.
    Prefs::SetInt("volume", 4);
    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    ASSERT_TRUE(Window::PumpEvents());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("volume"), 4) << "hiding pauses too";
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"blur", "focus", "pause", "resume", "pause"}));
}

TEST_F(WindowTest, RefusedFullScreenLeavesTheScreenAtTheWindowsRealSize) {
    // Window managers played by the size reader: neither makes the window full screen (it keeps
    // its size while SDL records the display's); the first obeys plain size changes.
    struct Case {
        const char* name;
        // True if the window takes on plain sizes set through SDL; false if it stays at 270 by 480
        // whatever is asked.
        bool obeysSizes;
        int width, height; // the screen after F11
        bool fullScreen;
    };
    const Case cases[] = {
        {"no full screen", true, 1024, 768, true}, // the dummy display's size: a borderless window
        {"no full screen, no resize", false, 270, 480, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int x = 0, y = 0;
        SDL_GetWindowPosition(Window::NativeWindow(), &x, &y);
        WindowProbe::Size real{270, 480};
        // The reader holds real and c by reference, so it is valid only within this round; the
        // next round replaces it, and the last one is removed after the loop.
        Window::SetSizeReader([&real, &c](SDL_Window* window) -> std::optional<WindowProbe::Size> {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            // While SDL's full-screen flag is set, real keeps its old value, which is how a
            // refusal looks. Once the flag is off, an obeying window follows SDL's size, so the
            // first case can reach 1024 by 768 without true full screen.
            if (c.obeysSizes && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
                real = {w, h};
            return real;
        });
        PushKey(SDLK_F11, true);
        ASSERT_TRUE(Window::PumpEvents());
        EXPECT_EQ(Screen::width(), c.width);
        EXPECT_EQ(Screen::height(), c.height);
        EXPECT_EQ(real.width, c.width) << "the screen is the window's real size";
        EXPECT_EQ(Window::IsFullScreen(), c.fullScreen);
        EXPECT_EQ(Screen::fullScreen(), c.fullScreen);

        PushKey(SDLK_F11, false);
        // In the first case this press leaves the borderless state; in the second it is a fresh
        // attempt that fails. Both must end windowed, at the old size and position.
        PushKey(SDLK_F11, true); // the second F11 puts the window back, or is refused again
        ASSERT_TRUE(Window::PumpEvents());
        EXPECT_FALSE(Window::IsFullScreen());
        EXPECT_EQ(Screen::width(), 270);
        EXPECT_EQ(Screen::height(), 480);
        int x2 = 0, y2 = 0;
        SDL_GetWindowPosition(Window::NativeWindow(), &x2, &y2);
        EXPECT_EQ(x2, x);
        EXPECT_EQ(y2, y);
        // Releasing the key lets the next case begin with a real press.
        PushKey(SDLK_F11, false);
        ASSERT_TRUE(Window::PumpEvents());
    }
    Window::SetSizeReader(nullptr);
}
