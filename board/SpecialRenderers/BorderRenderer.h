#pragma once

#include "engine/base/Math.h"
#include "engine/base/Rect.h"
#include "engine/render/DrawList.h"
#include "engine/runtime/Behaviour.h"

#include "board/SpecialRenderers/BorderMeshBuilder.h"
#include "core/Assistants/GameCore/SortingLayerAndOrder.h"
#include "core/Assistants/GameCore/int2.h"

#include <memory>
#include <vector>

namespace engine {
class Mesh;
} // namespace engine

/// Draws the bars of walls between cells as one mesh, with caps at the open ends of each run
/// of bars, through the object's MeshFilter and MeshRenderer. Sizes and offsets are in cells
/// of the spacing `Project::slot_offset`.
class BorderRenderer : public engine::Behaviour {
    ENGINE_OBJECT(BorderRenderer, engine::Behaviour)

public:
    engine::MaterialProperties material;                   // given to the renderer on every rebuild
    Tavrik::GameCore::SortingLayerAndOrder sorting;        // applied to the renderer on every rebuild
    std::vector<Tavrik::GameCore::int2> verticalBorders;   // a bar on the left edge of each cell
    std::vector<Tavrik::GameCore::int2> horizontalBorders; // a bar on the bottom edge of each cell
    engine::Vector2 vBorderOffset{0.0f, 0.0f};             // centre of a vertical bar, cells
    engine::Vector2 vBorderScale{0.2f, 1.0f};              // size of a vertical bar, cells
    engine::Vector2 hBorderOffset{0.0f, 0.0f};
    engine::Vector2 hBorderScale{1.0f, 0.2f};
    bool corners = true; // caps at run ends
    engine::Vector2 cornerOffset{0.0f, 0.0f};
    engine::Vector2 cornerScale{0.2f, 0.2f};
    engine::Rect vB, hB, cR; // texture rectangles, measured from the top of the texture

    /// This renderer's own mesh: made by the first rebuild or clear, never shared with a copy.
    const std::shared_ptr<engine::Mesh>& mesh() const { return ownMesh; }

    /// Takes over both lists and rebuilds.
    void Rebuild(std::vector<Tavrik::GameCore::int2> vertical, std::vector<Tavrik::GameCore::int2> horizontal);
    /// Rebuilds the mesh from the two lists and hands it to the filter, with the material and
    /// sorting. Throws std::logic_error when the object lacks its MeshFilter or MeshRenderer.
    void Rebuild();
    /// Removes the bar of a cell whose walls went: from the vertical list when it is there,
    /// else from the horizontal list, and rebuilds; nothing when neither holds it.
    void ResetBorder(Tavrik::GameCore::int2 position);
    /// Removes the one bar of that orientation at `position` (a vertical bar when `vertical`,
    /// else a horizontal one) and rebuilds; nothing when that list does not hold it. A cell may
    /// have both a bar on its left and one on its bottom: this takes exactly the wall named.
    void ResetBorder(Tavrik::GameCore::int2 position, bool vertical);
    /// Empties both lists and hands over an empty mesh.
    void Clear();

    /// The settings above, as the mesh builder takes them.
    WallBarStyle Style() const;

private:
    void PrepareMesh();

    std::shared_ptr<engine::Mesh> ownMesh; // runtime: a copy starts without one
};
