#pragma once

#include "engine/base/Rect.h"

#include "core/Assistants/GameCore/Side.h"
#include "core/Assistants/GameCore/int2.h"

#include <vector>

namespace engine {
class Mesh;
} // namespace engine

/// The frame of a slot mesh: how far the outline is pulled in from each open side and how
/// thick the frame is there (both in cells), and the atlas rectangles (0..1, v up) of its
/// pieces. Plain data.
struct SlotFrame {
    float offsetLeft = 0.0f, offsetRight = 0.0f, offsetTop = 0.0f, offsetBottom = 0.0f;
    float sizeLeft = 0.0f, sizeRight = 0.0f, sizeTop = 0.0f, sizeBottom = 0.0f; // 0: no frame there
    engine::Rect oTL, oTR, oBL, oBR;                                            // outer (convex) corner pieces
    engine::Rect iTL, iTR, iBL, iBR;                                            // inner (concave) corner pieces
    engine::Rect BL, BR, BB, BT;                                                // straight strips

    /// The outer corner piece for a slanted side; throws std::invalid_argument for others.
    const engine::Rect& OuterCornerRect(Tavrik::GameCore::Side side) const;
    /// The inner corner piece for a slanted side; throws std::invalid_argument for others.
    const engine::Rect& InnerCornerRect(Tavrik::GameCore::Side side) const;
    /// The strip for a straight side; throws std::invalid_argument for others.
    const engine::Rect& BorderRect(Tavrik::GameCore::Side side) const;
    /// The frame thickness on a straight side; 0 for the others.
    float BorderSize(Tavrik::GameCore::Side side) const;
    bool AnyOffset() const; // some offset above 0
    bool NoOffset() const;  // every offset exactly 0
};

/// Builds the mesh of a set of cells: one face per cell (the cell's square, corners shared
/// between cells, first UV = position in cells, second UV = (-1, 0)), frame strips along open
/// edges and corner pieces at convex and concave corners (own corners, second UV from the
/// atlas rectangles). Faces and pieces are ordered by the cell key x - 100 y, lowest first.
/// Pure: it reads its inputs and writes only the mesh arrays.
class SlotMeshBuilder {
public:
    /// Replaces `out`'s positions, both UV sets and triangles (other arrays are emptied).
    /// `s` is the cell spacing in world units. An empty cell list gives an empty mesh.
    static void Build(const std::vector<Tavrik::GameCore::int2>& cells, float s, const SlotFrame& frame,
                      engine::Mesh& out);
};
