#pragma once

#include "engine/base/Bounds.h"
#include "engine/base/Math.h"
#include "engine/base/Rect.h"

#include <string>

namespace engine {

/// Outline of a procedural sprite. `FrameAtlas` is not one outline but the pieces of a board
/// frame, laid out in a grid of 5 x 3 equal tiles (columns left to right, rows top to bottom):
/// - columns 0-2: a ring around the empty centre tile (1, 1): convex corners in the four
///   corner tiles, straight strips in the four edge tiles, the board side facing the centre;
/// - columns 3-4, rows 0-1: four concave corners, each tile's board side facing the outside
///   of that 2 x 2 block (tile (3, 1) has the board to its left and below, and so on);
/// - row 2 of columns 3-4 is empty.
/// The band runs from the board edge (`fill`) to the outer edge (`fillBottom`), with `outline`
/// along the outer edge; its thickness is one tile.
enum class SpriteShape {
    Rect,
    RoundedRect,
    Circle,
    Diamond,
    Hexagon,
    Star,
    Triangle,
    Octagon,
    Heart,
    Capsule,
    FrameAtlas
};

/// How a procedural sprite looks. Sizes are pixels of the sprite.
struct SpriteStyle {
    SpriteShape shape = SpriteShape::Rect;
    Color fill = Color::White();
    Color fillBottom = Color::White(); // vertical gradient: `fill` at the top, this at the bottom
    Color outline = Color::Clear();
    float outlineWidth = 0.0f;
    float cornerRadius = 0.0f;        // rounded rects and capsules
    float inset = 0.0f;               // empty margin around the shape
    int points = 5;                   // stars
    float innerRatio = 0.5f;          // stars: inner radius over outer radius
    float rotation = 0.0f;            // degrees, counter-clockwise
    Color highlight = Color::Clear(); // a soft gloss on the upper half (chips)
    std::string label;                // a glyph or short text drawn centred
    Color labelColor = Color::White();
    float labelSize = 0.0f; // pixels; 0: fits the sprite
    bool labelBold = true;
};

/// A picture the renderers draw by name: a PNG file or a procedural description, with its
/// size in pixels, pivot, pixels per world unit and 9-slice borders.
struct Sprite {
    std::string name;
    int width = 0; // pixels
    int height = 0;
    Vector2 pivot{0.5f, 0.5f}; // 0..1 of the size, from the bottom-left
    float pixelsPerUnit = 100.0f;
    Vector4 border{0.0f, 0.0f, 0.0f, 0.0f}; // left, bottom, right, top (pixels)
    std::string file;                       // PNG path; empty for a procedural sprite
    SpriteStyle style;                      // procedural sprites
    bool placeholder = false;               // made up for a name the catalogue lacks

    bool IsProcedural() const { return file.empty(); }
    bool HasBorder() const { return border.x > 0.0f || border.y > 0.0f || border.z > 0.0f || border.w > 0.0f; }
    /// The sprite's rectangle in its texture, pixels.
    Rect rect() const { return Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)); }
    /// Size in world units.
    Vector2 worldSize() const {
        return {static_cast<float>(width) / pixelsPerUnit, static_cast<float>(height) / pixelsPerUnit};
    }
    /// Local bounds in world units around the pivot (z extent 0).
    Bounds bounds() const {
        const Vector2 s = worldSize();
        const Vector3 c((0.5f - pivot.x) * s.x, (0.5f - pivot.y) * s.y, 0.0f);
        return Bounds(c, Vector3(s.x, s.y, 0.0f));
    }
};

} // namespace engine
