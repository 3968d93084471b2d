/*
 * Renders a small scene to a PNG, loads the file back and checks its size and a few pixels, so the
 * path from components through the draw list to the saved image is covered. Each test builds the
 * scene and runs a frame before it saves, since the items come from the frame. The sprites are
 * loaded from a folder named by an environment variable, and without it the tests fail in SetUp.
 */
#include "engine/render/Screenshot.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>

using namespace engine;

namespace {

// A small scene: a camera, the six chips, a coloured mesh and a line of world text.
class ScreenshotTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* assets = std::getenv("BISTRO_ASSETS");
        // A fatal failure in SetUp makes the test framework skip the test body, so a null path is
        // not used below.
        ASSERT_NE(assets, nullptr) << "ctest sets BISTRO_ASSETS";
        ASSERT_TRUE(SpriteCatalogue::Load(std::filesystem::path(assets) / "sprites"));
        Screen::SetSize(360, 640);
        RenderSystem::Install();
    }

    static void BuildScene() {
        GameObject& cam = GameObject::Create("Main Camera");
        cam.tag = "MainCamera";
        Camera& c = cam.AddComponent<Camera>();
        // Ten units fill the 640 pixels of height; the 360 pixels of width then show about 5.6
        // units, which the chips and the mesh fit into.
        c.orthographicSize = 5.0f;
        c.backgroundColor = Color(0.1f, 0.12f, 0.2f, 1.0f);
        cam.transform().SetPosition({0.0f, 0.0f, -10.0f});

        const char* chips[] = {"chip_red", "chip_green", "chip_blue", "chip_yellow", "chip_purple", "chip_orange"};
        for (int i = 0; i < 6; ++i) {
            GameObject& go = GameObject::Create(chips[i]);
            go.AddComponent<SpriteRenderer>().sprite = chips[i];
            // Two rows of three: i = 4 gives column 1 and row 1, so x = 0 and y = 0.5.
            go.transform().SetPosition(
                {-2.0f + static_cast<float>(i % 3) * 2.0f, 2.5f - static_cast<float>(i / 3) * 2.0f, 0.0f});
            go.transform().SetLocalScale({1.5f, 1.5f, 1.0f});
        }

        GameObject& quad = GameObject::Create("Mesh");
        auto mesh = std::make_shared<Mesh>("quad");
        mesh->vertices = {{-2.5f, -1.0f, 0.0f}, {2.5f, -1.0f, 0.0f}, {2.5f, -2.5f, 0.0f}, {-2.5f, -2.5f, 0.0f}};
        mesh->colors = {Color::Red(), Color::Green(), Color::Blue(), Color::Yellow()};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        quad.AddComponent<MeshFilter>().mesh = mesh;
        quad.AddComponent<MeshRenderer>();

        GameObject& label = GameObject::Create("Label");
        TextMesh& t = label.AddComponent<TextMesh>();
        t.text = "Bistro <sprite name=icon_star> 42";
        t.fontSize = 60;
        t.characterSize = 0.1f;
        t.anchor = TextAnchor::MiddleCenter;
        label.transform().SetPosition({0.0f, -3.7f, 0.0f});
    }
};

std::uint32_t PixelAt(SDL_Surface* s, int x, int y) {
    // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond width * 4.
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    std::uint32_t v;
    // Copying the bytes avoids reading them through a pointer of another type. The value serves to
    // tell colours apart, not to read channels.
    std::memcpy(&v, row + x * 4, 4);
    return v;
}

} // namespace

TEST_F(ScreenshotTest, OffscreenPngHasTheScreenSizeAndShowsTheScene) {
    BuildScene();
    RunFrames(2);
    ASSERT_GE(DrawList::Items().size(), 8u); // six chips, the mesh and the text

    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "bistro_screenshot_test.png";
    // Removes a file left by an earlier run, so the load below cannot succeed on an old image.
    std::filesystem::remove(file);
    ASSERT_TRUE(Screenshot::Save(file.string()));

    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // Fixes the byte order to red, green, blue, alpha, whatever format the loader chose; the index
    // arithmetic below relies on it.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(png->w, 360);
    EXPECT_EQ(png->h, 640);
    std::set<std::uint32_t> colours;
    // Every third pixel in both directions is plenty for counting colours: 120 x 214 samples.
    for (int y = 0; y < png->h; y += 3)
        for (int x = 0; x < png->w; x += 3)
            colours.insert(PixelAt(png, x, y));
    EXPECT_GT(colours.size(), 50u) << "the screenshot is (nearly) one colour";

    // The red chip is at world (-2, 2.5): 64 pixels per unit on a 640-pixel-high screen.
    const auto* px = static_cast<const std::uint8_t*>(png->pixels) + (320 - 160) * png->pitch + (180 - 128) * 4;
    // World y points up and rows run down, so the chip is 160 pixels above the middle row, at row
    // 160, and 128 pixels left of the middle, at column 52.
    EXPECT_GT(px[0], 150) << "red chip centre";
    EXPECT_LT(px[2], 100);
    // The background shows where nothing is drawn.
    const auto* bg = static_cast<const std::uint8_t*>(png->pixels) + 2 * png->pitch + 2 * 4;
    // 0.1 * 255 = 25.5 and 0.2 * 255 = 51; the tolerance of 2 absorbs rounding.
    EXPECT_NEAR(bg[0], 26, 2);
    EXPECT_NEAR(bg[2], 51, 2);
    SDL_FreeSurface(png);
    // Optional: when the variable is set, the picture is copied there for a look by eye.
    if (const char* keep = std::getenv("BISTRO_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
}

TEST_F(ScreenshotTest, SaveToAnUnwritablePathFailsWithAnError) {
    BuildScene();
    RunFrames(1);
    EXPECT_FALSE(Screenshot::Save("/nonexistent-folder/shot.png"));
    EXPECT_EQ(log.Count(LogType::Error), 1);
}
