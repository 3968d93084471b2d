/*
 * Draws hand-made item lists with the SDL backend into a surface in memory and reads single pixels
 * back, so no window or scene is needed. A test fills in draw items, passes them to the fixture's
 * Draw, which clears to black and flushes, and then samples points chosen well inside or outside
 * the expected shapes. Some tests also read the counters of rasterised sprites and textures to
 * check caching. Coordinates are pixels with y growing downwards.
 */
#include "engine/render/SdlBackend.h"

#include "engine/render/DrawList.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/SpriteRasterizer.h"
#include "engine/render/TextMetrics.h"

#include "tests/engine/EngineFixture.h"

#include <SDL.h>

#include <cmath>

using namespace engine;

namespace {

// Channels are int rather than bytes so that they print as numbers in failure messages and compare
// without casts.
struct Rgba {
    int r, g, b, a;
};

// Draws lists with a software renderer on a 200x200 surface.
class SdlBackendTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_RGBA32);
        // The renderer draws straight into the surface's pixels, which is why At can read the
        // result from there.
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        backend = std::make_unique<SdlBackend>(renderer);
        SpriteCatalogue::Clear();
        // A white box with a 10-pixel red frame: slicing must keep the frame 10 pixels wide.
        Sprite frame;
        frame.name = "frame";
        frame.width = frame.height = 40;
        frame.style.fill = frame.style.fillBottom = Color::White();
        frame.style.outline = Color::Red();
        frame.style.outlineWidth = 10.0f;
        // Matches the outline width, so the slices cut exactly where red meets white.
        frame.border = {10.0f, 10.0f, 10.0f, 10.0f};
        SpriteCatalogue::Add(frame);
        Sprite white;
        white.name = "white";
        white.width = white.height = 8;
        SpriteCatalogue::Add(white);
    }
    void TearDown() override {
        // Reverse order of creation: the backend's textures belong to the renderer, and the
        // renderer draws into the surface, so each must go before what it uses.
        backend.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        EngineTest::TearDown();
    }

    // A list size other than 200x200 makes the backend scale the list onto the surface: with
    // 300x300, list position 300 lands on pixel 200.
    void Draw(const std::vector<DrawItem>& items, Vector2 listSize = {200.0f, 200.0f}) {
        backend->Draw(items, Color::Black(), listSize);
        // SDL may queue draw commands; without the flush the surface could still hold older pixels
        // when At reads it.
        SDL_RenderFlush(renderer);
    }

    // Coordinates are not checked, so callers must stay within 0 to 199.
    Rgba At(int x, int y) const {
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    static DrawItem Image(const char* sprite, float x, float y, float w, float h) {
        DrawItem item;
        item.kind = DrawKind::UIImage;
        item.sprite = sprite;
        // Corners run clockwise from the top left; per-corner colours use the same order.
        item.quad = {Vector2(x, y), Vector2(x + w, y), Vector2(x + w, y + h), Vector2(x, y + h)};
        return item;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlBackend> backend;
};

// The limits leave room for rounding and blending, and the three colours cannot overlap; a
// half-blended pixel matches none of them.
bool IsRed(Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool IsWhite(Rgba c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool IsBlack(Rgba c) { return c.r < 30 && c.g < 30 && c.b < 30; }

} // namespace

TEST_F(SdlBackendTest, SlicedImageKeepsItsBordersAndStretchesTheCentre) {
    DrawItem sliced = Image("frame", 0, 0, 200, 100);
    sliced.imageType = ImageType::Sliced;
    Draw({sliced});
    EXPECT_TRUE(IsRed(At(5, 50)));    // left border, 10 pixels wide
    EXPECT_TRUE(IsWhite(At(14, 50))); // just inside it
    EXPECT_TRUE(IsRed(At(195, 50)));
    EXPECT_TRUE(IsWhite(At(100, 50)));
    // Below the 100-pixel-high quad, where the clear colour must remain.
    EXPECT_TRUE(IsBlack(At(100, 150)));

    DrawItem simple = Image("frame", 0, 0, 200, 100); // stretched: the frame grows with it
    Draw({simple});
    // The 40-pixel sprite is stretched to 200, five times, so its 10-pixel frame becomes 50 wide
    // and x = 40 is still red.
    EXPECT_TRUE(IsRed(At(40, 50)));

    DrawItem scaled = Image("frame", 0, 0, 200, 100);
    scaled.imageType = ImageType::Sliced;
    scaled.borderScale = 2.0f;
    Draw({scaled});
    // The 10-pixel border doubles to 20, so x = 17 is red; without the scale it would lie in the
    // white centre.
    EXPECT_TRUE(IsRed(At(17, 50))) << "borders follow the canvas scale";
}

TEST_F(SdlBackendTest, SlicedImageHasNoSeamsAtFractionalScales) {
    // Canvas scales of 720 and 1280 pixel wide screens against a 1080 reference, on quads that
    // start and end between pixels; the last list is drawn scaled onto the target.
    struct Case {
        const char* name;
        float x, y, w, h, borderScale;
        Vector2 list;
    };
    const Case cases[] = {
        {"scale 2/3", 10.3f, 7.6f, 150.45f, 120.7f, 0.6666667f, {200.0f, 200.0f}},
        {"scale 0.4167", 3.2f, 20.45f, 181.3f, 93.35f, 0.4166667f, {200.0f, 200.0f}},
        {"list scaled to the target", 12.7f, 9.1f, 250.3f, 240.9f, 0.75f, {300.0f, 300.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawItem sliced = Image("frame", c.x, c.y, c.w, c.h);
        sliced.imageType = ImageType::Sliced;
        sliced.borderScale = c.borderScale;
        Draw({sliced}, c.list);
        // Every target pixel wholly inside the quad shows the image, never the black behind it.
        const float k = 200.0f / c.list.x;
        // Rounding inwards drops pixels that the quad covers only in part. In the first case x
        // runs from 10.3 to 160.75, so columns 11 to 159 are checked.
        const int x0 = static_cast<int>(std::ceil(c.x * k)), x1 = static_cast<int>(std::floor((c.x + c.w) * k));
        const int y0 = static_cast<int>(std::ceil(c.y * k)), y1 = static_cast<int>(std::floor((c.y + c.h) * k));
        // Counts the black pixels, but reports the place of the first one alone to keep the output
        // short.
        int seams = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (IsBlack(At(x, y)) && seams++ == 0)
                    ADD_FAILURE() << "background at " << x << "," << y;
        EXPECT_EQ(seams, 0);
    }
}

TEST_F(SdlBackendTest, PlainImagesReachTheirFarEdgeAtFractionalPlaces) {
    // A bar anchored to the bottom of a scaled canvas starts between pixels and ends at the
    // list's edge: its last row and column are the image's, not the black behind it.
    struct Case {
        const char* name;
        float x, y, w, h;
        Vector2 list;
    };
    const Case cases[] = {
        {"bottom bar", 0.0f, 131.4f, 200.0f, 68.6f, {200.0f, 200.0f}},
        {"right strip", 150.6f, 0.0f, 49.4f, 200.0f, {200.0f, 200.0f}},
        {"list scaled to the target", 0.0f, 197.4f, 300.0f, 102.6f, {300.0f, 300.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* sprite : {"white", ""}) { // a sprite, and a plain rectangle
            DrawItem item = Image(sprite, c.x, c.y, c.w, c.h);
            item.color = Color::White();
            Draw({item}, c.list);
            // Each quad ends exactly at the list's edge, such as 131.4 + 68.6 = 200, so the last
            // pixel of the surface, 199, must be covered. In the 300 list the far edge also scales
            // to 200.
            EXPECT_TRUE(IsWhite(At(199, 199))) << "sprite '" << sprite << "'";
        }
    }
}

TEST_F(SdlBackendTest, FilledImagesShowTheirFillAmount) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        // Sample points that must show the image and points that must stay black.
        std::vector<std::pair<int, int>> filled, empty;
    };
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, 0.25f, {{10, 100}, {45, 100}}, {{55, 100}, {190, 100}}},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.25f, {{190, 100}}, {{10, 100}, {140, 100}}},
        {"vertical from the bottom", FillMethod::Vertical, 0, 0.5f, {{100, 150}}, {{100, 50}}},
        {"vertical from the top", FillMethod::Vertical, 1, 0.5f, {{100, 50}}, {{100, 150}}},
        // Clockwise from the bottom, a quarter covers the bottom-left quadrant's lower part.
        {"radial 360 half", FillMethod::Radial360, 0, 0.5f, {{50, 100}, {20, 20}, {20, 180}}, {{180, 100}, {180, 20}}},
        {"radial 360 full", FillMethod::Radial360, 0, 0.999f, {{20, 20}, {180, 180}, {180, 20}}, {}},
    };
    // A quarter of 200 pixels is 50, so the samples at 45 and 55 lie on either side of the edge.
    // Origin 0 means left or bottom and 1 means right or top. Half a clockwise turn from the
    // bottom covers the left half.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawItem item = Image("white", 0, 0, 200, 200);
        item.imageType = ImageType::Filled;
        item.fillMethod = c.method;
        item.fillOrigin = c.origin;
        item.fillAmount = c.amount;
        Draw({item});
        for (const auto& [x, y] : c.filled)
            EXPECT_TRUE(IsWhite(At(x, y))) << x << "," << y;
        for (const auto& [x, y] : c.empty)
            EXPECT_TRUE(IsBlack(At(x, y))) << x << "," << y;
    }
    // An amount of zero must draw nothing, not a sliver or the whole image.
    DrawItem none = Image("white", 0, 0, 200, 200);
    none.imageType = ImageType::Filled;
    none.fillAmount = 0.0f;
    Draw({none});
    EXPECT_TRUE(IsBlack(At(100, 100)));
}

TEST_F(SdlBackendTest, ColourAlphaClipAndPlainRectangles) {
    DrawItem tinted = Image("white", 0, 0, 100, 100);
    tinted.color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    tinted.clipAlpha = 0.5f; // a CanvasGroup at half alpha over black
    DrawItem noSprite = Image("", 100, 0, 100, 100);
    noSprite.color = Color::Blue();
    DrawItem clipped = Image("white", 0, 100, 200, 100);
    clipped.clipped = true;
    // Position and size, not two corners: x from 0 to 50 and y from 100 to 200.
    clipped.clipRect = {0.0f, 100.0f, 50.0f, 100.0f};
    Draw({tinted, noSprite, clipped});
    const Rgba half = At(50, 50);
    // Half of 255 over black gives about 128; the alpha here comes from clipAlpha, as the colour
    // itself is opaque.
    EXPECT_NEAR(half.g, 128, 3);
    EXPECT_LT(half.r, 10);
    EXPECT_GT(At(150, 50).b, 240);
    EXPECT_TRUE(IsWhite(At(25, 150)));
    EXPECT_TRUE(IsBlack(At(100, 150))) << "outside the clip rectangle";
}

TEST_F(SdlBackendTest, MeshesLinesParticlesAndTextDraw) {
    DrawItem mesh;
    mesh.kind = DrawKind::Mesh;
    mesh.points = {{0, 0}, {100, 0}, {0, 100}};
    mesh.pointColors = {Color::Red(), Color::Red(), Color::Red()};
    // The slanted edge is the line x + y = 100, which puts (20, 20) inside and (90, 90) outside.
    mesh.triangles = {0, 1, 2, 0, 1, 7}; // the second triangle has a bad index and is skipped
    DrawItem line;
    line.kind = DrawKind::Line;
    line.points = {{110, 20}, {190, 20}};
    // The width is centred on the line: 10 pixels around y = 20 cover about 15 to 25, so y = 30
    // stays black.
    line.pointSizes = {10.0f, 10.0f};
    // The line has no point colours, so the green has to come from the material.
    line.material.SetColor("_TintColor", Color::Green());
    DrawItem dots;
    dots.kind = DrawKind::Particles;
    dots.points = {{150, 80}};
    dots.pointSizes = {30.0f};
    dots.pointColors = {Color::Blue()};
    DrawItem text;
    text.kind = DrawKind::UIText;
    text.text = "HELLO";
    text.fontSize = 40.0f;
    text.bold = true;
    text.alignment = TextAnchor::MiddleCenter;
    text.quad = {Vector2(0, 100), Vector2(200, 100), Vector2(200, 200), Vector2(0, 200)};
    Draw({mesh, line, dots, text});
    EXPECT_TRUE(IsRed(At(20, 20)));
    EXPECT_TRUE(IsBlack(At(90, 90))) << "outside the triangle";
    const Rgba green = At(150, 20);
    EXPECT_TRUE(green.g > 200 && green.r < 60);
    EXPECT_TRUE(IsBlack(At(150, 30)));
    EXPECT_GT(At(150, 80).b, 200);
    // Counts white pixels instead of testing fixed points, since the glyph shapes depend on the
    // font.
    int lit = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            lit += IsWhite(At(x, y));
    EXPECT_GT(lit, 400) << "the label shows";
    const float w = TextMetrics::LineWidth("HELLO", 40, true);
    // A spot 4 pixels left of where a centred label of this measured width begins; text aligned to
    // the left would cover it.
    EXPECT_TRUE(IsBlack(At(static_cast<int>(100.0f - w / 2.0f) - 4, 150))) << "centred, not at the left";
}

TEST_F(SdlBackendTest, EachSpriteIsRasterisedOncePerCatalogueGeneration) {
    // This counter is not tied to the backend and may already have grown, so the difference is
    // compared. The backend is new for each test, so its own count starts at zero.
    const int before = SpriteRasterizer::RasterizeCount();
    for (int i = 0; i < 5; ++i)
        Draw({Image("frame", 0, 0, 50, 50), Image("frame", 50, 0, 50, 50), Image("white", 0, 60, 10, 10)});
    // Fifteen items were drawn from two distinct sprites, so repeats within a list and across
    // lists share the work.
    EXPECT_EQ(SpriteRasterizer::RasterizeCount() - before, 2);
    EXPECT_EQ(backend->SpriteTexturesMade(), 2);
    Sprite extra;
    extra.name = "extra";
    // Adding an unrelated sprite is enough to make the frame's texture out of date. "white" is not
    // drawn again, so the total goes from 2 to 3, not 4.
    SpriteCatalogue::Add(extra);
    Draw({Image("frame", 0, 0, 50, 50)});
    EXPECT_EQ(backend->SpriteTexturesMade(), 3) << "a catalogue change refreshes the textures";
}

TEST_F(SdlBackendTest, CornerColoursMakeGradientsAndACutOutDrawsAroundItsHole) {
    DrawItem gradient = Image("white", 0, 0, 200, 100);
    gradient.pointColors = {Color::Red(), Color::Red(), Color::Blue(), Color::Blue()}; // top red, bottom blue
    DrawItem cutout = Image("white", 0, 100, 200, 100);
    cutout.clipped = true;
    cutout.clipOutside = true; // a NotEqual stencil: everything but the hole
    // The hole spans x 50 to 150 and y 125 to 175; the samples below lie left of it, above it,
    // below it and in its middle.
    cutout.clipRect = {50.0f, 125.0f, 100.0f, 50.0f};
    Draw({gradient, cutout});
    EXPECT_TRUE(IsRed(At(100, 2)));
    const Rgba bottom = At(100, 97);
    EXPECT_TRUE(bottom.b > 200 && bottom.r < 60);
    const Rgba middle = At(100, 50);
    // Halfway down, red and blue are mixed equally, hence about 128 each; the wide tolerance
    // allows for how the colours are interpolated.
    EXPECT_NEAR(middle.r, 128, 20);
    EXPECT_NEAR(middle.b, 128, 20);
    EXPECT_TRUE(IsWhite(At(20, 150)));
    EXPECT_TRUE(IsWhite(At(100, 110)));
    EXPECT_TRUE(IsWhite(At(100, 190)));
    EXPECT_TRUE(IsBlack(At(100, 150))) << "inside the hole";
}

TEST_F(SdlBackendTest, RichTextRunsDrawWithTheirOwnColoursAndSprites) {
    DrawItem text;
    text.kind = DrawKind::UIText;
    text.text = "AB";
    text.quad = {Vector2(0, 0), Vector2(200, 0), Vector2(200, 100), Vector2(0, 100)};
    TextRun red;
    red.text = "AAAA";
    red.fontSize = 40.0f;
    red.bold = true;
    red.color = Color::Red();
    TextRun gem;
    gem.sprite = "white";
    gem.fontSize = 40.0f;
    gem.offset = {150.0f, 50.0f};
    gem.color = Color::Green();
    // Copies the red run, so what is set below is the whole difference between the two: slant,
    // position and corner colours.
    TextRun slanted = red;
    slanted.italic = true;
    slanted.offset = {0.0f, 50.0f};
    slanted.cornerColors = {Color::Blue(), Color::Blue(), Color::Blue(), Color::Blue()};
    text.runs = {red, gem, slanted};
    Draw({text});
    int redPixels = 0, bluePixels = 0;
    // Stopping at x = 140 keeps the sprite, which starts at 150, out of both counts.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 140; ++x)
            redPixels += IsRed(At(x, y));
    for (int y = 50; y < 100; ++y)
        for (int x = 0; x < 140; ++x)
            bluePixels += At(x, y).b > 200 && At(x, y).r < 60;
    EXPECT_GT(redPixels, 200);
    EXPECT_GT(bluePixels, 200) << "corner colours replace the run's colour";
    // The middle of the sprite: offset (150, 50) plus half of the 40-pixel font size each way. Its
    // white is tinted by the run's colour.
    const Rgba g = At(170, 70);
    EXPECT_TRUE(g.g > 200 && g.r < 60) << "inline sprite";
    // The two "AAAA" runs account for both textures, so the item's own text "AB" was not
    // rasterised: runs take its place.
    EXPECT_EQ(backend->Text().RasterizeCount(), 2) << "italic is its own texture";
}

TEST_F(SdlBackendTest, HsvAndArcMaterialValuesChangeWhatShows) {
    Sprite red;
    red.name = "red";
    red.width = red.height = 8;
    red.style.fill = red.style.fillBottom = Color::Red();
    SpriteCatalogue::Add(red);
    DrawItem plain = Image("red", 0, 0, 100, 100);
    plain.kind = DrawKind::Sprite;
    DrawItem turned = Image("red", 100, 0, 100, 100);
    turned.kind = DrawKind::Sprite;
    turned.material.SetFloat("_Hue", 120.0f); // red turned a third of the way: green
    DrawItem dark = Image("red", 0, 100, 100, 100);
    dark.kind = DrawKind::Sprite;
    // Halves the brightness, so red 255 comes out near 128.
    dark.material.SetFloat("_Value", 0.5f);
    DrawItem arc = Image("white", 100, 100, 100, 100);
    arc.kind = DrawKind::Sprite;
    arc.material.SetFloat("_Arc2", 90.0f); // a quarter, clockwise from the top: the top-right
    Draw({plain, turned, dark, arc});
    EXPECT_TRUE(IsRed(At(50, 50)));
    const Rgba green = At(150, 50);
    EXPECT_TRUE(green.g > 200 && green.r < 30) << green.r << "," << green.g << "," << green.b;
    EXPECT_NEAR(At(50, 150).r, 128, 3);
    // The arc's centre is (150, 150), so this point lies in the top-right quarter; the next two
    // lie top left and bottom right, outside the 90 degrees.
    EXPECT_TRUE(IsWhite(At(180, 120)));
    EXPECT_TRUE(IsBlack(At(120, 120)));
    EXPECT_TRUE(IsBlack(At(180, 180)));
    // Red plain, red turned, red darkened and white make four. The arc setting adds no texture of
    // its own.
    EXPECT_EQ(backend->SpriteTexturesMade(), 4) << "one texture per distinct HSV setting";
}

// Two cells stacked on tiles (3, 5) and (3, 6) of a repeating gradient share their middle
// vertices; a frame piece beside them comes from the second texture.
TEST_F(SdlBackendTest, MeshTrianglesWrapTheFirstUvSetAndTakeAtlasPiecesFromTheSecond) {
    Sprite gradient;
    gradient.name = "gradient";
    gradient.width = gradient.height = 16;
    // Red at the top and blue at the bottom, so a sample tells which end of the texture it came
    // from.
    gradient.style.fill = Color::Red();
    gradient.style.fillBottom = Color::Blue();
    SpriteCatalogue::Add(gradient);
    Sprite green;
    green.name = "green";
    green.width = green.height = 8;
    green.style.fill = green.style.fillBottom = Color::Green();
    SpriteCatalogue::Add(green);

    DrawItem mesh;
    mesh.kind = DrawKind::Mesh;
    mesh.points = {{20, 150}, {80, 150},  {20, 100},  {80, 100}, {20, 50},
                   {80, 50},  {120, 150}, {180, 150}, {120, 50}, {180, 50}};
    // The middle vertices have v = 6, which is the top edge of the tile from 5 to 6 and the bottom
    // edge of the tile from 6 to 7. Wrapping has to be worked out per triangle: a single wrapped
    // value per vertex would be wrong for one of the cells.
    mesh.uvs = {{3, 5}, {4, 5}, {3, 6}, {4, 6}, {3, 7}, {4, 7}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    // A first coordinate of -1 marks a vertex that takes the first texture; the last four vertices
    // have real coordinates and take the second.
    mesh.uvs2 = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Six triangles, two per quad: the lower cell, the upper cell, then the separate piece.
    mesh.triangles = {1, 0, 2, 2, 3, 1, 3, 2, 4, 4, 5, 3, 7, 6, 8, 8, 9, 7};
    mesh.wrapUvs = true;
    mesh.material.SetTexture("_MainTex", "gradient");
    mesh.material.SetTexture("_SecondTex", "green");
    Draw({mesh});
    // The cells cover y 50 to 100 and 100 to 150, so the samples lie 5 pixels inside the top and
    // the bottom edge of each.
    for (const int top : {55, 105}) {
        SCOPED_TRACE(top);
        const Rgba high = At(50, top), low = At(50, top + 40);
        EXPECT_TRUE(high.r > 180 && high.b < 80) << "the top of each cell shows the top of the texture";
        EXPECT_TRUE(low.b > 180 && low.r < 80) << "the bottom of each cell shows its bottom";
    }
    const Rgba piece = At(150, 100);
    EXPECT_TRUE(piece.g > 200 && piece.r < 60 && piece.b < 60);

    // Texture coordinates a rounding error past the edge still draw (SDL would drop them).
    DrawItem plain;
    plain.kind = DrawKind::Mesh;
    plain.points = {{20, 180}, {180, 180}, {20, 20}, {180, 20}};
    // wrapUvs is not set here, so these values are meant as the texture's far edge and not as the
    // start of another tile.
    plain.uvs = {{0, 0}, {1.000001f, 0}, {0, 1.000001f}, {1.000001f, 1.000001f}};
    plain.triangles = {1, 0, 2, 2, 3, 1};
    plain.material.SetTexture("_MainTex", "green");
    Draw({plain});
    EXPECT_GT(At(100, 100).g, 200);
}
