#pragma once

#include "engine/render/Sprite.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Every sprite the game can draw by name, from the sprite folder (assets/sprites):
/// - each `*.png` below it is a sprite named after its file stem;
/// - each `*.json` holds {"sprites": {"name": {...}}} with procedural sprites (shape,
///   colours, outline, label, size, pivot, border) or settings for a PNG ({"file": "x.png",
///   "pivot": [..], "border": [l, b, r, t]}); optional {"defaults": {...}} apply to every
///   entry of that file.
/// A name it lacks gets a labelled magenta placeholder and one warning per name.
class SpriteCatalogue {
public:
    /// Reads the folder, replacing what was loaded. Bad entries are logged (file and entry)
    /// and skipped. Returns false when the folder cannot be read.
    static bool Load(const std::filesystem::path& folder);
    /// Loaded from `Load`, or lazily from $BISTRO_ASSETS/sprites at the first lookup.
    static bool IsLoaded();
    /// The sprite; null when the catalogue lacks it (no warning).
    static const Sprite* Find(std::string_view name);
    /// The sprite, or the placeholder for a missing name (one warning per name and run).
    /// The reference stays valid until the next Load or Clear.
    static const Sprite& Get(std::string_view name);
    /// Adds or replaces a sprite made in code.
    static void Add(Sprite sprite);
    /// Parses one catalogue entry (the JSON text of one sprite's object); throws
    /// std::invalid_argument naming the bad key.
    static Sprite Parse(std::string_view name, std::string_view json);
    static std::vector<std::string> Names();
    /// Bumped by every change, so caches of rasterised sprites know to refresh.
    static unsigned Generation();
    /// Empties the catalogue and forgets which missing names were reported.
    static void Clear();

    static const char* ShapeName(SpriteShape shape);
};

} // namespace engine
