/*
 * Checks that text is turned into textures only when needed. The first test draws labels through
 * the SDL backend and watches its running total of rasterisations; the second uses the cache
 * directly and ends frames by hand to make entries expire. Both need the renderer from SetUp, and
 * the objects that use it are locals of the test body, so they are gone before TearDown destroys
 * it.
 */
#include "engine/render/TextRasterizer.h"

#include "engine/render/DrawList.h"
#include "engine/render/SdlBackend.h"

#include "tests/engine/EngineFixture.h"

#include <SDL.h>

using namespace engine;

namespace {

// A software renderer on a surface: no display needed.
class TextRasterizerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // The renderer goes first because it draws into the surface.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        EngineTest::TearDown();
    }

    static DrawItem Label(const std::string& text, Color color = Color::White()) {
        DrawItem item;
        item.kind = DrawKind::UIText;
        item.text = text;
        item.fontSize = 24.0f;
        item.color = color;
        // Corners run clockwise from the top left. The box is much larger than the text, so the
        // wording and not the box decides what is rasterised.
        item.quad = {Vector2(0.0f, 0.0f), Vector2(320.0f, 0.0f), Vector2(320.0f, 100.0f), Vector2(0.0f, 100.0f)};
        return item;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

} // namespace

TEST_F(TextRasterizerTest, AnUnchangedLabelCostsNoRasterisation) {
    SdlBackend backend(renderer);
    std::vector<DrawItem> items = {Label("Score 100"), Label("Moves 20")};
    backend.Draw(items, Color::Black(), {320.0f, 200.0f});
    // The counter is a total and not a count per frame: one for each label in the first frame, and
    // it must not move in the thirty that follow.
    EXPECT_EQ(backend.Text().RasterizeCount(), 2);
    for (int frame = 0; frame < 30; ++frame)
        backend.Draw(items, Color::Black(), {320.0f, 200.0f});
    EXPECT_EQ(backend.Text().RasterizeCount(), 2) << "same text, no new rasterisation";

    items[0].color = Color::Red(); // colour is a modulation, not a new texture
    backend.Draw(items, Color::Black(), {320.0f, 200.0f});
    EXPECT_EQ(backend.Text().RasterizeCount(), 2);

    items[0].text = "Score 110";
    backend.Draw(items, Color::Black(), {320.0f, 200.0f});
    EXPECT_EQ(backend.Text().RasterizeCount(), 3) << "only the changed label";
    // The size is part of what identifies a texture, so the same words at size 30 have to be
    // rasterised again.
    items[0].fontSize = 30.0f;
    backend.Draw(items, Color::Black(), {320.0f, 200.0f});
    EXPECT_EQ(backend.Text().RasterizeCount(), 4);
}

TEST_F(TextRasterizerTest, StaleEntriesAreDroppedAndComeBackOnUse) {
    TextRasterizer cache(renderer, 3);
    ASSERT_NE(cache.Get("kept", 20, false), nullptr);
    ASSERT_NE(cache.Get("dropped", 20, false), nullptr);
    // Five frames go past the limit of 3 given to the cache. "kept" is asked for in each of them
    // and stays, while "dropped" is not used and goes.
    for (int i = 0; i < 5; ++i) {
        cache.Get("kept", 20, false);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.CachedCount(), 1u);
    // Still the two from the first requests: asking again for "kept" was served from the cache.
    EXPECT_EQ(cache.RasterizeCount(), 2);
    cache.Get("dropped", 20, false);
    EXPECT_EQ(cache.RasterizeCount(), 3);
    // Empty text and size 0 leave nothing to rasterise, so callers must be ready for a null entry.
    EXPECT_EQ(cache.Get("", 20, false), nullptr);
    EXPECT_EQ(cache.Get("x", 0, false), nullptr);
    // Bold is a separate entry from the regular text with the same words and size, which the
    // different widths confirm.
    const TextRasterizer::Entry* bold = cache.Get("kept", 20, true);
    ASSERT_NE(bold, nullptr);
    EXPECT_GT(bold->width, cache.Get("kept", 20, false)->width);
}
