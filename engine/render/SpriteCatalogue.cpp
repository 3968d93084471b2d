/*
 * Maps names to sprites read from a folder of PNG and JSON files or added in code. `Load` reads
 * the PNGs first and the JSON files after them, so a JSON entry replaces a PNG of the same name.
 * Lookups go through `Find`, which tries one lazy load from the environment if nothing was loaded
 * before; `Get` adds a stored placeholder for a missing name. Load, Add and Clear raise a
 * generation number that callers can compare to notice a change. All of it shares one static
 * state.
 */
#include "engine/render/SpriteCatalogue.h"

#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

using nlohmann::json;

// Placeholders live in their own map, so that `Find` and `Names` do not report them as real
// sprites. The transparent comparator `std::less<>` lets a string_view be looked up without
// building a string. `loaded` is set by Load and Clear, `lazyTried` by the first lazy attempt;
// either one stops a further lazy load.
struct CatalogueState {
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> placeholders;
    bool loaded = false;
    bool lazyTried = false;
    unsigned generation = 1;
};

CatalogueState& C() {
    static CatalogueState state;
    return state;
}

struct ShapeNameEntry {
    SpriteShape shape;
    const char* name;
};

// Read in both directions, by ParseShape and by ShapeName. A shape without a row here cannot be
// written in a catalogue, and its name comes out as "?".
constexpr ShapeNameEntry kShapes[] = {
    {SpriteShape::Rect, "rect"},         {SpriteShape::RoundedRect, "roundedRect"}, {SpriteShape::Circle, "circle"},
    {SpriteShape::Diamond, "diamond"},   {SpriteShape::Hexagon, "hexagon"},         {SpriteShape::Star, "star"},
    {SpriteShape::Triangle, "triangle"}, {SpriteShape::Octagon, "octagon"},         {SpriteShape::Heart, "heart"},
    {SpriteShape::Capsule, "capsule"},   {SpriteShape::FrameAtlas, "frameAtlas"},
};

// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with components 0..1.
Color ParseColor(const json& v, const std::string& key) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            // Each step reads two digits after the '#': "#FF8000" gives 255, 128 and 0, so about
            // (1, 0.502, 0). Alpha keeps its preset 1 unless a fourth pair is there.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = engine::HexDigitValue(s[i + 1]), lo = engine::HexDigitValue(s[i + 2]);
                if (hi < 0 || lo < 0)
                    throw std::invalid_argument("'" + key + "' is not a colour: " + s);
                c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            return {c[0], c[1], c[2], c[3]};
        }
        throw std::invalid_argument("'" + key + "' is not a colour (write #RRGGBB or #RRGGBBAA): " + s);
    }
    // The list form takes its components as they are, without a clamp to 0..1.
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        Color c;
        c.r = v[0].get<float>();
        c.g = v[1].get<float>();
        c.b = v[2].get<float>();
        c.a = v.size() == 4 ? v[3].get<float>() : 1.0f;
        return c;
    }
    throw std::invalid_argument("'" + key + "' is not a colour");
}

float Number(const json& v, const std::string& key) {
    if (!v.is_number())
        throw std::invalid_argument("'" + key + "' must be a number");
    return v.get<float>();
}

// A single number stands for all `count` values: "border": 12 means 12 on each of the four sides,
// and "size": 64 a square. A list must have exactly `count` items.
std::vector<float> Numbers(const json& v, const std::string& key, std::size_t count) {
    if (v.is_number())
        return std::vector<float>(count, v.get<float>());
    if (!v.is_array() || v.size() != count)
        throw std::invalid_argument("'" + key + "' must be a number or a list of " + std::to_string(count) +
                                    " numbers");
    std::vector<float> out;
    for (const json& x : v)
        out.push_back(Number(x, key));
    return out;
}

SpriteShape ParseShape(const std::string& name) {
    for (const ShapeNameEntry& e : kShapes)
        if (name == e.name)
            return e.shape;
    // The message lists every accepted name, so that a typo in a catalogue can be corrected from
    // the log alone.
    std::string known;
    for (const ShapeNameEntry& e : kShapes)
        known += (known.empty() ? "" : ", ") + std::string(e.name);
    throw std::invalid_argument("unknown shape '" + name + "' (known: " + known + ")");
}

// Reads the width and height from a PNG's IHDR chunk, so a catalogue load decodes no image.
bool PngSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach just past the two sizes: the chunk type is at 12..15, the width at 16..19 and
    // the height at 20..23. A shorter file fails the read.
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h))
        return false;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), h) ||
        std::string(h + 12, h + 16) != std::string("IHDR"))
        return false;
    // PNG stores its integers with the high byte first: 00 00 01 00 is 256. Each byte is widened
    // to unsigned before the shift, so the top byte does not shift into a sign bit. A value too
    // large for int comes out negative and fails the test for sizes above 0.
    const auto be32 = [](const unsigned char* p) {
        return static_cast<int>((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
                                std::uint32_t(p[3]));
    };
    width = be32(h + 16);
    height = be32(h + 20);
    return width > 0 && height > 0;
}

// Changes only what the entry names and leaves the rest of the sprite alone. That is why
// LoadJsonFile can run it twice on one sprite, first with the file's defaults and then with the
// entry. An exception can leave the sprite half changed, so callers drop it in that case.
void ApplyEntry(Sprite& s, const json& e, const std::filesystem::path& folder) {
    if (!e.is_object())
        throw std::invalid_argument("a sprite entry must be an object");
    static const std::set<std::string> known = {"shape",        "size",         "fill",  "fillBottom",    "outline",
                                                "outlineWidth", "cornerRadius", "inset", "points",        "innerRatio",
                                                "rotation",     "highlight",    "label", "glyph",         "labelColor",
                                                "labelSize",    "labelBold",    "pivot", "pixelsPerUnit", "border",
                                                "file",         "comment"};
    // An unknown key fails the entry, so a misspelt setting is reported and not silently ignored.
    // "comment" is on the list but read nowhere, which leaves room for notes.
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!known.count(it.key()))
            throw std::invalid_argument("unknown key '" + it.key() + "'");
    SpriteStyle& st = s.style;
    // Comes before "size", because it sets the width and height from the image; an explicit size
    // in the same entry then overrides them. A size from the defaults is replaced by the image's
    // own.
    if (e.contains("file")) {
        const std::filesystem::path file = folder / e["file"].get<std::string>();
        if (!PngSize(file, s.width, s.height))
            throw std::invalid_argument("'file' is not a readable PNG: " + file.string());
        s.file = file.string();
    }
    if (e.contains("shape"))
        st.shape = ParseShape(e["shape"].get<std::string>());
    if (e.contains("size")) {
        const std::vector<float> v = Numbers(e["size"], "size", 2);
        // Checked before the cast: a float beyond int's range has no int value.
        const auto pixels = [](float x) { return x >= 1.0f && x < 4097.0f; };
        if (!pixels(v[0]) || !pixels(v[1]))
            throw std::invalid_argument("'size' must be 1..4096 pixels");
        // The cast drops the fraction: 64.9 becomes 64, and 4096.5, which the test above lets
        // through, becomes 4096.
        s.width = static_cast<int>(v[0]);
        s.height = static_cast<int>(v[1]);
    }
    // Sets both ends of the gradient, so an entry with only "fill" is flat even if the defaults
    // hold a "fillBottom". It must run before the "fillBottom" step, which would otherwise be
    // overwritten.
    if (e.contains("fill")) {
        st.fill = ParseColor(e["fill"], "fill");
        st.fillBottom = st.fill;
    }
    if (e.contains("fillBottom"))
        st.fillBottom = ParseColor(e["fillBottom"], "fillBottom");
    if (e.contains("outline"))
        st.outline = ParseColor(e["outline"], "outline");
    if (e.contains("outlineWidth"))
        st.outlineWidth = Number(e["outlineWidth"], "outlineWidth");
    if (e.contains("cornerRadius"))
        st.cornerRadius = Number(e["cornerRadius"], "cornerRadius");
    if (e.contains("inset"))
        st.inset = Number(e["inset"], "inset");
    // Clamped while still a float, so the cast stays within int's range: 2 becomes 3, 5.9 becomes
    // 5 and 100 becomes 16.
    if (e.contains("points"))
        st.points = static_cast<int>(std::clamp(Number(e["points"], "points"), 3.0f, 16.0f));
    // The lower limit keeps the inner corners of a star from falling together at its centre.
    if (e.contains("innerRatio"))
        st.innerRatio = Mathf::Clamp(Number(e["innerRatio"], "innerRatio"), 0.05f, 1.0f);
    if (e.contains("rotation"))
        st.rotation = Number(e["rotation"], "rotation");
    if (e.contains("highlight"))
        st.highlight = ParseColor(e["highlight"], "highlight");
    if (e.contains("label"))
        st.label = e["label"].get<std::string>();
    // Another key for the same field; when an entry has both, "glyph" wins because it is read
    // later.
    if (e.contains("glyph"))
        st.label = e["glyph"].get<std::string>();
    if (e.contains("labelColor"))
        st.labelColor = ParseColor(e["labelColor"], "labelColor");
    if (e.contains("labelSize")) {
        st.labelSize = Number(e["labelSize"], "labelSize");
        // Only the upper end is limited. Zero and negative sizes pass, and the rasteriser then
        // picks a size from the sprite's height.
        if (st.labelSize > 4096.0f)
            throw std::invalid_argument("'labelSize' must be 4096 pixels or less");
    }
    if (e.contains("labelBold"))
        st.labelBold = e["labelBold"].get<bool>();
    if (e.contains("pivot")) {
        const std::vector<float> v = Numbers(e["pivot"], "pivot", 2);
        s.pivot = {v[0], v[1]};
    }
    // Sprite::worldSize divides by this value, so zero is refused along with negative numbers.
    if (e.contains("pixelsPerUnit")) {
        s.pixelsPerUnit = Number(e["pixelsPerUnit"], "pixelsPerUnit");
        if (s.pixelsPerUnit <= 0.0f)
            throw std::invalid_argument("'pixelsPerUnit' must be above 0");
    }
    if (e.contains("border")) {
        const std::vector<float> v = Numbers(e["border"], "border", 4);
        s.border = {v[0], v[1], v[2], v[3]};
    }
}

Sprite MakePlaceholder(std::string_view name) {
    Sprite s;
    s.name = std::string(name);
    s.width = 100; // one world unit, like the chips
    s.height = 100;
    s.placeholder = true;
    s.style.shape = SpriteShape::Rect;
    s.style.fill = s.style.fillBottom = Color::Magenta();
    s.style.outline = Color::Black();
    s.style.outlineWidth = 3.0f;
    // Keeps the text to 12 characters: "ChipGoldenStar" has 14 and becomes "ChipGoldenS~".
    s.style.label = s.name.size() > 12 ? s.name.substr(0, 11) + "~" : s.name;
    s.style.labelColor = Color::Black();
    s.style.labelSize = 14.0f;
    return s;
}

// An error in the document as a whole drops the file; an error in one entry drops that entry, and
// the loop goes on with the next.
void LoadJsonFile(const std::filesystem::path& file, CatalogueState& c) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    json doc;
    try {
        // Runs before the parse, so a document it refuses is not built at all.
        JsonMapper::CheckNesting(text.str(), file.string());
        doc = json::parse(text.str());
    } catch (const JsonError& e) {
        Log::Error("SpriteCatalogue: " + std::string(e.what()));
        return;
    } catch (const json::exception& e) {
        Log::Error("SpriteCatalogue: " + file.string() + ": not valid JSON: " + e.what());
        return;
    }
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        Log::Error("SpriteCatalogue: " + file.string() + ": expected {\"sprites\": {...}}");
        return;
    }
    // Applied afresh to every sprite below, so a mistake in the defaults is logged once for each
    // entry of the file.
    const json defaults = doc.value("defaults", json::object());
    for (auto it = doc["sprites"].begin(); it != doc["sprites"].end(); ++it) {
        auto sprite = std::make_unique<Sprite>();
        sprite->name = it.key();
        // The size of a procedural sprite when neither the defaults nor the entry give one.
        sprite->width = sprite->height = 64;
        try {
            if (!defaults.empty())
                ApplyEntry(*sprite, defaults, file.parent_path());
            // Paths in "file" start from the folder of this JSON file, which may be a subfolder of
            // the one being loaded.
            ApplyEntry(*sprite, it.value(), file.parent_path());
        } catch (const std::exception& e) {
            Log::Error("SpriteCatalogue: " + file.string() + ": sprite '" + it.key() + "': " + e.what());
            continue;
        }
        // Stored only after both steps succeed, so a bad entry leaves an earlier sprite of that
        // name in place. A good one replaces it whole, with no merge: an entry without "file"
        // turns a PNG's name into a procedural sprite.
        c.sprites[it.key()] = std::move(sprite);
    }
}

void LazyLoad() {
    CatalogueState& c = C();
    if (c.loaded || c.lazyTried)
        return;
    // Set before the attempt, so that a missing variable or folder is looked up once and not at
    // every lookup.
    c.lazyTried = true;
    const char* assets = std::getenv("BISTRO_ASSETS");
    if (assets && *assets) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(assets) / "sprites";
        // Checked here as well as in Load, because Load would log an error and mark the catalogue
        // as loaded; a game without this folder gets neither.
        if (std::filesystem::is_directory(folder, ec))
            SpriteCatalogue::Load(folder);
    }
}

} // namespace

bool SpriteCatalogue::Load(const std::filesystem::path& folder) {
    CatalogueState& c = C();
    // Emptied before the folder is checked: after a failed Load the catalogue is empty but counts
    // as loaded, and lookups do not fall back to the lazy load.
    c.sprites.clear();
    c.placeholders.clear();
    c.loaded = true;
    ++c.generation;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Error("SpriteCatalogue: the sprite folder " + folder.string() + " does not exist");
        return false;
    }
    // Sorted, so that a name defined twice resolves the same way on every machine.
    std::vector<std::filesystem::path> pngs, jsons;
    // The error_code forms end the walk at an error where the others would throw; files found up
    // to that point are still loaded.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string ext = it->path().extension().string();
        if (ext == ".png")
            pngs.push_back(it->path());
        else if (ext == ".json")
            jsons.push_back(it->path());
    }
    std::sort(pngs.begin(), pngs.end());
    std::sort(jsons.begin(), jsons.end());
    // Only the stem counts, not the subfolder: of a/chip.png and b/chip.png the second one stays,
    // being later in the sorted list.
    for (const auto& png : pngs) {
        auto sprite = std::make_unique<Sprite>();
        sprite->name = png.stem().string();
        sprite->file = png.string();
        if (!PngSize(png, sprite->width, sprite->height)) {
            Log::Error("SpriteCatalogue: " + png.string() + " is not a readable PNG");
            continue;
        }
        c.sprites[sprite->name] = std::move(sprite);
    }
    // After the PNGs, so that an entry can give a pivot or border to an image that already has a
    // plain sprite.
    for (const auto& file : jsons)
        LoadJsonFile(file, c);
    return true;
}

bool SpriteCatalogue::IsLoaded() { return C().loaded; }

const Sprite* SpriteCatalogue::Find(std::string_view name) {
    LazyLoad();
    const auto& sprites = C().sprites;
    const auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : it->second.get();
}

const Sprite& SpriteCatalogue::Get(std::string_view name) {
    if (const Sprite* s = Find(name))
        return *s;
    CatalogueState& c = C();
    // A name that was missing before is answered from here, which keeps the warning to one per
    // name.
    const auto it = c.placeholders.find(name);
    if (it != c.placeholders.end())
        return *it->second;
    Log::Warning("SpriteCatalogue: no sprite named '" + std::string(name) +
                 "' in the sprite catalogue; drawing a magenta placeholder");
    auto placeholder = std::make_unique<Sprite>(MakePlaceholder(name));
    // Taken before the pointer is moved into the map. The move hands over ownership but leaves the
    // Sprite at its address, so the reference still holds.
    const Sprite& out = *placeholder;
    c.placeholders.emplace(std::string(name), std::move(placeholder));
    return out;
}

void SpriteCatalogue::Add(Sprite sprite) {
    LazyLoad(); // first, so that the lazy load cannot replace what is added now
    CatalogueState& c = C();
    // Copied, because the sprite and its name are moved away below while the name is still needed
    // as the key.
    std::string name = sprite.name;
    c.placeholders.erase(name);
    c.sprites[name] = std::make_unique<Sprite>(std::move(sprite));
    ++c.generation;
}

Sprite SpriteCatalogue::Parse(std::string_view name, std::string_view text) {
    Sprite s;
    s.name = std::string(name);
    s.width = s.height = 64;
    json e;
    try {
        JsonMapper::CheckNesting(text, name);
        e = json::parse(text);
    } catch (const JsonError& ex) {
        throw std::invalid_argument(ex.what());
    } catch (const json::exception& ex) {
        throw std::invalid_argument(std::string("not valid JSON: ") + ex.what());
    }
    // With an empty folder, a "file" path is used just as it is written.
    ApplyEntry(s, e, {});
    return s;
}

std::vector<std::string> SpriteCatalogue::Names() {
    LazyLoad();
    std::vector<std::string> out;
    // The map is ordered by name, so the result is sorted too.
    for (const auto& [name, sprite] : C().sprites)
        out.push_back(name);
    return out;
}

// Does not start the lazy load itself; when a lookup does, the number rises through Load. Making a
// placeholder does not change it.
unsigned SpriteCatalogue::Generation() { return C().generation; }

void SpriteCatalogue::Clear() {
    CatalogueState& c = C();
    c.sprites.clear();
    c.placeholders.clear();
    c.loaded = true; // an explicit clear is not undone by the lazy load
    ++c.generation;
}

const char* SpriteCatalogue::ShapeName(SpriteShape shape) {
    for (const ShapeNameEntry& e : kShapes)
        if (e.shape == shape)
            return e.name;
    return "?";
}

} // namespace engine
