// Fuzzes the sprite catalogue's reader: one catalogue file in a sprite folder, then every
// sprite it gave, drawn when it is small.
//
// No text may crash, hang or leak; a bad file or entry is logged and skipped. Every sprite read
// has a size of 1..4096 pixels and a pixels-per-unit above 0, and a procedural one always draws.

#include "engine/render/Sprite.h"
#include "engine/render/SpriteCatalogue.h"
#include "engine/render/SpriteRasterizer.h"

#include "FuzzSupport.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Drawing costs width x height distance samples; larger sprites only make the run slower.
constexpr int kMaxDrawnPixels = 48 * 48;

void CheckSprite(const engine::Sprite& sprite) {
    if (sprite.width < 1 || sprite.height < 1 || sprite.width > 4096 || sprite.height > 4096)
        fuzz::Fail("a sprite size outside 1..4096", sprite.name);
    if (!(sprite.pixelsPerUnit > 0.0f))
        fuzz::Fail("pixels per unit not above 0", sprite.name);
    if (!sprite.IsProcedural() || sprite.width * sprite.height > kMaxDrawnPixels)
        return;
    SDL_Surface* pixels = engine::SpriteRasterizer::Rasterize(sprite);
    if (pixels == nullptr)
        fuzz::Fail("a procedural sprite did not draw", sprite.name);
    SDL_FreeSurface(pixels);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path folder = [] {
        fuzz::QuietLog();
        return fuzz::MakeScratchFolder("bistro-sprite-fuzz");
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(folder / "fuzz.json", input);

    if (!engine::SpriteCatalogue::Load(folder))
        fuzz::Fail("the sprite folder did not load", folder.string());
    for (const std::string& name : engine::SpriteCatalogue::Names()) {
        const engine::Sprite* sprite = engine::SpriteCatalogue::Find(name);
        if (sprite == nullptr)
            fuzz::Fail("a listed sprite is not found", name);
        CheckSprite(*sprite);
    }
    // One entry on its own, as the catalogue's entry reader.
    try {
        CheckSprite(engine::SpriteCatalogue::Parse("entry", input));
    } catch (const std::invalid_argument&) {
    }
    engine::SpriteCatalogue::Clear();
    return 0;
}
