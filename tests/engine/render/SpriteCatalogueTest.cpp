/*
 * Checks how sprite descriptions get from disk into the catalogue and from there to pixels. Tests
 * load either the game's own sprite folder or small JSON and PNG files written to a temporary
 * folder, then look sprites up by name and compare their fields, their log lines or their
 * rasterised shape. The catalogue is reached through static calls, so what a test loads or adds is
 * shared state, and lookups depend on the loading or adding done before them. Distance checks skip
 * the files and build a Sprite directly. One test runs whole frames to see what a missing name
 * looks like on screen.
 */
#include "engine/render/SpriteCatalogue.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontCache.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteRasterizer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

using namespace engine;

namespace {

// Without BISTRO_ASSETS the path is relative, so the tests that read the game's sprites then
// depend on the working directory they are started from.
std::filesystem::path AssetsSprites() {
    const char* assets = std::getenv("BISTRO_ASSETS");
    return assets ? std::filesystem::path(assets) / "sprites" : std::filesystem::path("assets/sprites");
}

class SpriteCatalogueTest : public EngineTest {
protected:
    // A test that never called MakeFolder leaves the path empty and nothing is deleted. The
    // error_code overload reports a failed delete through ec instead of throwing, so the base
    // TearDown still runs.
    void TearDown() override {
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
        EngineTest::TearDown();
    }

    // The folder carries the running test's name, so two tests of this fixture do not write into
    // each other's files. Calling it again within one test gives the same path, emptied, which the
    // loop over bad entries relies on: files of the previous case must not be loaded with the
    // next.
    std::filesystem::path MakeFolder() {
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("sprites_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }

    static void Write(const std::filesystem::path& file, const std::string& text) {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before a following Load reads it. Binary mode keeps line ends as given on every
        // platform.
        std::ofstream(file, std::ios::binary) << text;
    }

    std::filesystem::path folder;
};

// Decoded code points of a UTF-8 string.
std::vector<std::uint32_t> CodePoints(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length: 0xxxxxxx is 1 byte, 110xxxxx is
        // 2, 1110xxxx is 3, and the rest is taken as 4, so the text is expected to be well-formed
        // UTF-8.
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // The mask strips the length bits from the lead byte, and each following byte adds six
        // bits. For the bytes C3 A9, n is 2 and the mask 0x1F, which leaves 3; then (3 << 6) |
        // 0x29 gives 0xE9. The inner loop stops at the end of the string, so a cut-off sequence is
        // not read past its end.
        std::uint32_t cp = n == 1 ? c : c & (0xFFu >> (n + 1));
        for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3Fu);
        out.push_back(cp);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

} // namespace

TEST_F(SpriteCatalogueTest, TheGamesCatalogueLoadsCleanlyAndEverySpriteIsVisible) {
    ASSERT_TRUE(SpriteCatalogue::Load(AssetsSprites()));
    EXPECT_EQ(log.Count(LogType::Error), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
    const std::vector<std::string> names = SpriteCatalogue::Names();
    // A lower bound on the number of names keeps the loop below from passing just because there
    // was next to nothing to check.
    ASSERT_GE(names.size(), 40u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Sprite* s = SpriteCatalogue::Find(name);
        ASSERT_NE(s, nullptr);
        SDL_Surface* surface = SpriteRasterizer::Rasterize(*s);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->w, s->width);
        EXPECT_EQ(surface->h, s->height);
        int opaque = 0;
        // Counts pixels whose fourth byte, the alpha, is above 32. Rows are stepped by pitch
        // rather than by width * 4, because SDL may pad them.
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                opaque += static_cast<const std::uint8_t*>(surface->pixels)[y * surface->pitch + x * 4 + 3] > 32;
        SDL_FreeSurface(surface);
        // More than a fiftieth of the area must be visible. A 100x100 sprite has 10000 pixels, so
        // it needs at least 201 that count.
        EXPECT_GT(opaque, s->width * s->height / 50) << "nearly transparent";
        // A glyph the font lacks would draw as an empty box.
        for (const std::uint32_t cp : CodePoints(s->style.label))
            EXPECT_TRUE(TTF_GlyphIsProvided32(FontCache::Get(20, s->style.labelBold), cp)) << "U+" << std::hex << cp;
        // The border's x and z are taken across the width, y and w across the height. Their sums
        // must stay strictly below the size, or no middle part is left to stretch when the sprite
        // is sliced.
        if (s->HasBorder()) {
            EXPECT_LT(s->border.x + s->border.z, static_cast<float>(s->width)) << "borders leave no centre";
            EXPECT_LT(s->border.y + s->border.w, static_cast<float>(s->height));
        }
    }
}

TEST_F(SpriteCatalogueTest, ChipColoursHaveDistinctShapes) {
    ASSERT_TRUE(SpriteCatalogue::Load(AssetsSprites()));
    std::set<SpriteShape> shapes;
    for (const char* name : {"chip_red", "chip_green", "chip_blue", "chip_yellow", "chip_purple", "chip_orange"}) {
        const Sprite* s = SpriteCatalogue::Find(name);
        ASSERT_NE(s, nullptr) << name;
        // insert reports false in second when the shape is already in the set, so the message
        // names the later chip of a clashing pair. Distinct shapes let the chips be told apart
        // without relying on colour.
        EXPECT_TRUE(shapes.insert(s->style.shape).second) << name << " repeats a shape";
    }
}

TEST_F(SpriteCatalogueTest, ReadsJsonEntriesAndPngFiles) {
    const auto dir = MakeFolder();
    // "box" leaves out pixelsPerUnit and so takes the 50 from the defaults, while "big" overrides
    // it with 8. "big" also gives its size as a single number instead of a pair.
    Write(dir / "a.json", R"({"defaults": {"pixelsPerUnit": 50},
        "sprites": {
          "box": {"shape": "roundedRect", "size": [40, 20], "fill": "#ff000080", "cornerRadius": 4,
                  "pivot": [0, 1], "border": [1, 2, 3, 4], "label": "x"},
          "big": {"size": 8, "pixelsPerUnit": 8}
        }})");
    std::filesystem::create_directories(dir / "sub");
    // The unequal sides, 7 by 5, would reveal swapped width and height. The picture goes into a
    // subfolder and no JSON mentions it, so finding "photo" shows that subfolders are searched and
    // that the file name without its extension becomes the sprite's name.
    SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(png, (dir / "sub" / "photo.png").string().c_str()), 0);
    SDL_FreeSurface(png);
    ASSERT_TRUE(SpriteCatalogue::Load(dir));

    const Sprite* box = SpriteCatalogue::Find("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->style.shape, SpriteShape::RoundedRect);
    EXPECT_EQ(box->width, 40);
    EXPECT_EQ(box->height, 20);
    EXPECT_FLOAT_EQ(box->style.fill.r, 1.0f);
    // Hex 80 is 128, and 128 / 255 is about 0.502, hence the tolerance.
    EXPECT_NEAR(box->style.fill.a, 0.5f, 0.01f);
    EXPECT_EQ(box->pivot, Vector2(0.0f, 1.0f));
    EXPECT_EQ(box->border, Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_FLOAT_EQ(box->pixelsPerUnit, 50.0f); // from the file's defaults
    // Pixels divided by pixels per unit: 40 / 50 = 0.8 and 20 / 50 = 0.4.
    EXPECT_EQ(box->worldSize(), Vector2(0.8f, 0.4f));
    EXPECT_FLOAT_EQ(SpriteCatalogue::Find("big")->pixelsPerUnit, 8.0f);

    const Sprite* photo = SpriteCatalogue::Find("photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(photo->IsProcedural());
    EXPECT_EQ(photo->width, 7);
    EXPECT_EQ(photo->height, 5);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(SpriteCatalogueTest, BadEntriesAreLoggedWithTheirFileAndSkipped) {
    struct Case {
        const char* entry;
        const char* error;
    };
    // Each entry has one mistake and is paired with a fragment of the message expected for it. The
    // 1e30 values matter because converting a number that large to int is undefined in C++, so the
    // range has to be tested before the conversion.
    const Case cases[] = {
        {R"({"shape": "blob"})", "unknown shape 'blob'"},
        {R"({"fill": "red"})", "'fill' is not a colour"},
        {R"({"size": [0, 10]})", "'size' must be 1..4096"},
        {R"({"size": [10, 1e30]})", "'size' must be 1..4096"},
        {R"({"label": "x", "labelSize": 1e30})", "'labelSize' must be 4096 pixels or less"},
        {R"({"colour": "#ffffff"})", "unknown key 'colour'"},
        {R"({"border": [1, 2]})", "'border' must be a number or a list of 4"},
        {R"({"file": "missing.png"})", "not a readable PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto dir = MakeFolder();
        // The pieces join into one valid JSON document, for example {"sprites": {"ok": {}, "bad":
        // {"fill": "red"}}}, so the entry is at fault and not the syntax of the file.
        Write(dir / "bad.json", std::string(R"({"sprites": {"ok": {}, "bad": )") + c.entry + "}}");
        // Emptied for each case, since the exact count of one error below would otherwise include
        // those of earlier cases.
        log.Clear();
        ASSERT_TRUE(SpriteCatalogue::Load(dir));
        // Load still returns true and the neighbouring entry survives: a mistake costs its own
        // sprite and not the whole file.
        EXPECT_NE(SpriteCatalogue::Find("ok"), nullptr);
        EXPECT_EQ(SpriteCatalogue::Find("bad"), nullptr);
        ASSERT_EQ(log.Count(LogType::Error), 1);
        const std::string& line = log.Lines().back().text;
        EXPECT_NE(line.find("bad.json"), std::string::npos) << line;
        EXPECT_NE(line.find("sprite 'bad'"), std::string::npos) << line;
        EXPECT_NE(line.find(c.error), std::string::npos) << line;
    }
}

TEST_F(SpriteCatalogueTest, MissingNameDrawsALabelledPlaceholderAndWarnsOnce) {
    SpriteCatalogue::Clear();
    Screen::SetSize(200, 200);
    RenderSystem::Install();
    GameObject& cam = GameObject::Create("cam");
    cam.AddComponent<Camera>().orthographicSize = 1.0f; // 100 pixels per unit
    cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
    // Three objects share one missing name and a fourth has another. Over three frames that makes
    // twelve attempts to draw a missing sprite, yet two warnings are expected, one for each name.
    for (int i = 0; i < 3; ++i)
        GameObject::Create("ghost").AddComponent<SpriteRenderer>().sprite = "no_such_sprite";
    GameObject::Create("other").AddComponent<SpriteRenderer>().sprite = "another_missing";
    RunFrames(3);

    ASSERT_EQ(DrawList::Items().size(), 4u);
    for (const DrawItem& item : DrawList::Items())
        EXPECT_TRUE(item.placeholder) << item.objectName;
    EXPECT_EQ(log.Count(LogType::Warning), 2) << "one warning per missing name";
    EXPECT_TRUE(log.Contains("no sprite named 'no_such_sprite'"));
    // Get hands back a placeholder for an unknown name, where Find gives null, so callers of Get
    // have something to draw.
    const Sprite& p = SpriteCatalogue::Get("no_such_sprite");
    EXPECT_TRUE(p.placeholder);
    EXPECT_EQ(p.style.fill, Color::Magenta());
    // The name has 14 characters; the label keeps the first 11 and ends in a tilde, 12 in all.
    EXPECT_EQ(p.style.label, "no_such_spr~");

    // It shows: magenta in the picture.
    SDL_Surface* shot = Screenshot::RenderOffscreen();
    ASSERT_NE(shot, nullptr);
    // Column 100, row 70, at four bytes per pixel. The objects were not moved from the origin,
    // which is drawn at (100, 100), so this point lies 30 pixels above it. The three checks that
    // follow read red, green and blue in that order.
    const auto* centre = static_cast<const std::uint8_t*>(shot->pixels) + 70 * shot->pitch + 100 * 4; // above the label
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 60);
    EXPECT_GT(centre[2], 200);
    SDL_FreeSurface(shot);
    EXPECT_EQ(log.Count(LogType::Warning), 2) << "drawing in a backend warns no more";
}

TEST_F(SpriteCatalogueTest, ParseGivesOneSpriteFromText) {
    const Sprite s = SpriteCatalogue::Parse("dot", R"({"shape": "circle", "size": [10, 10], "outline": [0, 0, 0]})");
    EXPECT_EQ(s.name, "dot");
    EXPECT_EQ(s.style.shape, SpriteShape::Circle);
    EXPECT_EQ(s.style.outline, Color::Black());
    // Text that is not valid JSON throws here, unlike a bad entry met by Load, which is logged and
    // skipped.
    EXPECT_THROW(SpriteCatalogue::Parse("x", "{"), std::invalid_argument);
    // Point counts are clamped to 3..16 instead of rejected, so even 1e30 and -1e30 give a star
    // that can be drawn.
    EXPECT_EQ(SpriteCatalogue::Parse("star", R"({"shape": "star", "points": 1e30})").style.points, 16);
    EXPECT_EQ(SpriteCatalogue::Parse("star", R"({"shape": "star", "points": -1e30})").style.points, 3);
}

TEST_F(SpriteCatalogueTest, ShapesCoverWhatTheirOutlineSays) {
    struct Case {
        SpriteShape shape;
        Vector2 inside;
        Vector2 outside; // pixels from the centre of a 100x100 sprite, y up
    };
    // The pairs lie on either side of each outline. For the circle of radius 50, (30, 30) is 42.4
    // from the centre and (40, 40) is 56.6. For the diamond |x| + |y| is compared with 50, giving
    // 40 and 60. The rounded corner of radius 20 is centred on (30, 30), so (40, 40) is 14.1 away
    // from it and (48, 48) is 25.5.
    const Case cases[] = {
        {SpriteShape::Circle, {30, 30}, {40, 40}},      {SpriteShape::Diamond, {20, 20}, {30, 30}},
        {SpriteShape::Star, {0, 45}, {30, 30}},         {SpriteShape::Triangle, {0, 30}, {30, 30}},
        {SpriteShape::Hexagon, {40, 0}, {49, 40}},      {SpriteShape::Rect, {49, 49}, {51, 0}},
        {SpriteShape::RoundedRect, {40, 40}, {48, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SpriteCatalogue::ShapeName(c.shape));
        Sprite s;
        s.width = s.height = 100;
        s.style.shape = c.shape;
        s.style.cornerRadius = 20.0f;
        // The distance is signed: negative inside the shape, positive outside.
        EXPECT_LT(SpriteRasterizer::Distance(s, c.inside.x, c.inside.y), 0.0f);
        EXPECT_GT(SpriteRasterizer::Distance(s, c.outside.x, c.outside.y), 0.0f);
    }
}

// The frame atlas is a grid of 5 x 3 tiles: a ring of frame pieces around an empty centre
// tile, four concave corners, two empty tiles.
TEST_F(SpriteCatalogueTest, FrameAtlasTilesHoldTheirPieces) {
    Sprite s;
    // 160 / 5 and 96 / 3 both give 32, so the tiles are square; the conversion below uses that 32
    // and half of each side, 80 and 48.
    s.width = 160;
    s.height = 96;
    s.style.shape = SpriteShape::FrameAtlas;
    struct Case {
        const char* what;
        int col, row;
        float u, v; // inside the tile, from its top-left corner, 0..1
        bool inside;
    };
    // The outer corner tile at column 2, row 0 has the board below and to its left. A point near
    // its lower left is therefore filled, while one near its upper right falls beyond the
    // rounding.
    const Case cases[] = {
        {"top strip", 1, 0, 0.5f, 0.5f, true},
        {"the centre tile stands for the board", 1, 1, 0.5f, 0.5f, false},
        {"outer corner, near the board", 2, 0, 0.2f, 0.8f, true},
        {"outer corner, past its rounding", 2, 0, 0.95f, 0.05f, false},
        {"concave corner, anywhere", 3, 1, 0.9f, 0.1f, true},
        {"concave corner, by its corner point", 4, 0, 0.05f, 0.95f, true},
        {"unused tile", 4, 2, 0.5f, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Turns a place in a tile, counted from the atlas's top left, into pixels from the
        // sprite's centre with y up. For the top strip, x = 1.5 * 32 - 80 = -32 and y = 48 - 0.5 *
        // 32 = 32.
        const float x = (static_cast<float>(c.col) + c.u) * 32.0f - 80.0f;
        const float y = 48.0f - (static_cast<float>(c.row) + c.v) * 32.0f;
        EXPECT_EQ(SpriteRasterizer::Distance(s, x, y) < 0.0f, c.inside);
    }
}

TEST_F(SpriteCatalogueTest, SpritesAddedInCodeSurviveTheLazyLoad) {
    // No Load yet: the first lookup reads $BISTRO_ASSETS/sprites, and must keep this one.
    Sprite s;
    s.name = "made_in_code";
    s.width = s.height = 4;
    SpriteCatalogue::Add(s);
    EXPECT_NE(SpriteCatalogue::Find("made_in_code"), nullptr);
    // This sprite comes from the asset folder, so finding it shows that the lookup did load the
    // files, while the check before it shows that loading did not throw away the added sprite.
    EXPECT_NE(SpriteCatalogue::Find("chip_red"), nullptr);
    EXPECT_TRUE(SpriteCatalogue::IsLoaded());
}
