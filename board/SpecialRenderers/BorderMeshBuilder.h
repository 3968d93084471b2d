#pragma once

#include "engine/base/Math.h"
#include "engine/base/Rect.h"

#include "core/Assistants/GameCore/int2.h"

#include <vector>

namespace engine {
class Mesh;
} // namespace engine

/// How wall bars and their caps are placed, in cells, and their texture rectangles (measured
/// from the top of the texture). Plain data.
struct WallBarStyle {
    engine::Vector2 vBorderOffset{0.0f, 0.0f};
    engine::Vector2 vBorderScale{0.2f, 1.0f};
    engine::Vector2 hBorderOffset{0.0f, 0.0f};
    engine::Vector2 hBorderScale{1.0f, 0.2f};
    bool corners = true; // caps at the open ends of each run of bars
    engine::Vector2 cornerOffset{0.0f, 0.0f};
    engine::Vector2 cornerScale{0.2f, 0.2f};
    engine::Rect vB, hB, cR; // vertical bars, horizontal bars, caps
};

/// Builds the mesh of wall bars: a quad on the left edge of every cell in `vertical`, one on
/// the bottom edge of every cell in `horizontal`, then caps where a run of bars ends. Pure: it
/// reads its inputs and writes only the mesh arrays (positions, first UV set, triangles).
class BorderMeshBuilder {
public:
    /// Replaces `out`'s positions, first UV set and triangles (other arrays are emptied).
    static void Build(const std::vector<Tavrik::GameCore::int2>& vertical,
                      const std::vector<Tavrik::GameCore::int2>& horizontal, float s, const WallBarStyle& style,
                      engine::Mesh& out);
};
