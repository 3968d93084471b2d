#include "engine/base/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFiles.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIQuery.h"

#include "app/AppPaths.h"
#include "app/Demo/DemoScenes.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};

// A PNG read back as RGBA32, freed with the test.
class Picture {
public:
    explicit Picture(const fs::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (surface)
            SDL_FreeSurface(surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return surface != nullptr; }
    int width() const { return surface->w; }
    int height() const { return surface->h; }
    // x, y in pixels from the top-left.
    Rgb At(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        const std::uint8_t* p = row + x * 4;
        return {p[0], p[1], p[2]};
    }
    int DistinctColours() const {
        std::set<std::uint32_t> seen;
        for (int y = 0; y < surface->h; y += 3)
            for (int x = 0; x < surface->w; x += 3) {
                const Rgb c = At(x, y);
                seen.insert(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
            }
        return static_cast<int>(seen.size());
    }

private:
    SDL_Surface* surface = nullptr;
};

// The "Demo" scene on a headless engine set up as the application sets it up, one frame in.
class DemoScreenshotTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        const auto found = AppPaths::FindAssets("", std::getenv("BISTRO_ASSETS"), fs::current_path(),
                                                AppPaths::ExecutableFolder(nullptr));
        ASSERT_FALSE(found.path.empty()) << found.error;
        engine::Time::SetClock(std::make_unique<engine::FixedStepClock>());
        engine::Screen::SetSize(GetParam().first, GetParam().second);
        engine::Resources::SetRoot(found.path);
        engine::Input::Install();
        engine::SpriteCatalogue::Load(found.path / "sprites");
        engine::HeadlessBackend::Install();
        engine::SceneFiles::Install(found.path);
        engine::SceneManager::LoadScene(DemoScenes::kFirst);
        engine::Runtime::Step();
        file = fs::temp_directory_path() / ("bistro-demo-" + std::to_string(GetParam().first) + ".png");
        fs::remove(file);
    }
    void TearDown() override {
        engine::Runtime::Shutdown();
        engine::Screenshot::Shutdown();
        fs::remove(file);
    }

    // Where an object's position lands in the picture (top-left origin).
    static std::pair<int, int> PixelOf(const std::string& objectName) {
        const engine::Camera* camera = engine::Camera::main();
        const engine::GameObject* go = engine::GameObject::Find(objectName);
        if (!camera || !go) {
            ADD_FAILURE() << "no main camera or no object '" << objectName << "'";
            return {0, 0};
        }
        const engine::Vector3 p = camera->WorldToScreenPoint(go->transform().position());
        return {static_cast<int>(p.x), engine::Screen::height() - 1 - static_cast<int>(p.y)};
    }

    engine::LogRecorder log; // keeps the demo's log lines out of the test output
    fs::path file;
};

// The same scene on portrait and landscape screens, read for its layout.
class DemoLayoutTest : public DemoScreenshotTest {};

// An object's rectangle on an overlay canvas: left, bottom, right, top in screen pixels (y up).
std::array<float, 4> ScreenBox(const std::string& objectName) {
    const engine::GameObject* go = engine::GameObject::Find(objectName);
    const engine::RectTransform* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) {
        ADD_FAILURE() << "no UI object '" << objectName << "'";
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const auto corners = rt->GetWorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

} // namespace

// The saved picture has the screen's size and shows the scene: the camera's background at the
// corners, each chip in its own colour where the camera puts it, the mesh disc's pale centre
// and the green button where the UI lays it out.
TEST_P(DemoScreenshotTest, ShowsTheDemoSceneAtTheScreenSize) {
    ASSERT_TRUE(engine::Screenshot::Save(file.string()));
    const Picture picture(file);
    ASSERT_TRUE(picture.loaded()) << IMG_GetError();
    const int w = GetParam().first, h = GetParam().second;
    ASSERT_EQ(picture.width(), w);
    ASSERT_EQ(picture.height(), h);
    EXPECT_GT(picture.DistinctColours(), 50);

    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr) << "the demo has no main camera";
    const engine::Color bg = camera->backgroundColor;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}}) {
        const Rgb c = picture.At(x, y);
        EXPECT_NEAR(c.r, bg.r * 255.0f, 2.0f) << "corner " << x << "," << y;
        EXPECT_NEAR(c.g, bg.g * 255.0f, 2.0f) << "corner " << x << "," << y;
        EXPECT_NEAR(c.b, bg.b * 255.0f, 2.0f) << "corner " << x << "," << y;
    }

    // Just below each chip's centre, clear of its highlight.
    const auto below = [&](const std::string& name) {
        const auto [x, y] = PixelOf(name);
        return picture.At(x, y + h / 200);
    };
    const Rgb red = below("Chip chip_red");
    EXPECT_GT(red.r, red.g + 80) << "red chip";
    EXPECT_GT(red.r, red.b + 80) << "red chip";
    const Rgb blue = below("Chip chip_blue");
    EXPECT_GT(blue.b, blue.r + 80) << "blue chip";
    const Rgb green = below("Chip chip_green");
    EXPECT_GT(green.g, green.b + 80) << "green chip";

    const auto [dx, dy] = PixelOf("Disc");
    const Rgb disc = picture.At(dx, dy);
    EXPECT_GT(disc.r + disc.g + disc.b, 3 * 220) << "the disc's centre is pale";

    const auto buttons = engine::UIQuery::FindClickable("DemoButton");
    ASSERT_EQ(buttons.size(), 1u);
    // Left of the label, inside the button's rounded edge.
    const int bx = static_cast<int>(buttons[0].center.x - 0.22f * static_cast<float>(w));
    const Rgb button = picture.At(bx, static_cast<int>(buttons[0].center.y));
    EXPECT_GT(button.g, button.r + 40) << "the button is green at " << bx;
    EXPECT_GT(button.g, button.b + 40) << "the button is green at " << bx;
}

std::string ScreenName(const ::testing::TestParamInfo<std::pair<int, int>>& param) {
    return std::to_string(param.param.first) + "x" + std::to_string(param.param.second);
}

INSTANTIATE_TEST_SUITE_P(PortraitScreens, DemoScreenshotTest,
                         ::testing::Values(std::pair{1080, 1920}, std::pair{540, 960}), ScreenName);

// The title panel stays at the top, clear of the world label under it and of the button at the
// bottom, and neither leaves the screen, on phones held either way and on desktop windows.
TEST_P(DemoLayoutTest, KeepsTheTitlePanelClearOfTheSceneAndTheButton) {
    const float w = static_cast<float>(GetParam().first), h = static_cast<float>(GetParam().second);
    const auto panel = ScreenBox("Panel");
    const auto button = ScreenBox("DemoButton");
    for (const auto& box : {panel, button}) {
        EXPECT_GE(box[0], 0.0f);
        EXPECT_GE(box[1], 0.0f);
        EXPECT_LE(box[2], w);
        EXPECT_LE(box[3], h);
    }
    EXPECT_GT(panel[1], button[3]) << "the panel covers the button";
    const int labelTop = PixelOf("World Label").second;
    EXPECT_LT(h - panel[1], static_cast<float>(labelTop)) << "the panel covers the world label";
}

INSTANTIATE_TEST_SUITE_P(Screens, DemoLayoutTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{720, 1280}, std::pair{1280, 800},
                                           std::pair{1920, 1080}),
                         ScreenName);
