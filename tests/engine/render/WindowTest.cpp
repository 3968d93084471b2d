#include "engine/render/Window.h"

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

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

class AppStateProbe : public Behaviour {
    ENGINE_OBJECT(AppStateProbe, Behaviour)

public:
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
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Input::Install();
        RenderSystem::Install();
        ASSERT_TRUE(Window::Open(270, 480, "bistro test"));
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
        e.window.windowID = SDL_GetWindowID(Window::NativeWindow());
        SDL_PushEvent(&e);
    }
    static void PushKey(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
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
    RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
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
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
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
    PushKey(SDLK_F11, false);
    ASSERT_TRUE(Window::PumpEvents());
    EXPECT_TRUE(Window::IsFullScreen());
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetFullScreen(false); // the game leaves full screen
    ASSERT_TRUE(Window::PumpEvents());
    EXPECT_FALSE(Window::IsFullScreen());
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F11)) << "the key still reaches the game";
}
