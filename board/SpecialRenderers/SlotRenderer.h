#pragma once

#include "engine/base/Rect.h"
#include "engine/render/DrawList.h"

#include "board/SpecialRenderers/SlotMeshBuilder.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/GameCore/SortingLayerAndOrder.h"
#include "core/Assistants/GameCore/int2.h"

#include <memory>
#include <vector>

namespace engine {
class Mesh;
} // namespace engine

/// Draws a set of cells as one mesh: a tiled face per cell with a framed outline (strips
/// along open edges, pieces at convex and concave corners), through the object's MeshFilter
/// and MeshRenderer. The board background is one; piece kinds that cover cells keep one each.
///
/// Cells are world squares of the cell spacing `Project::slot_offset` (its default without a
/// Project): cell (x, y) covers (x s, y s) to ((x+1) s, (y+1) s).
class SlotRenderer : public ILiveContent {
    ENGINE_OBJECT(SlotRenderer, ILiveContent)

public:
    engine::MaterialProperties material; // given to the renderer on every rebuild when `rewriteMaterial`
    bool rewriteMaterial = false;
    Tavrik::GameCore::SortingLayerAndOrder sorting; // applied to the renderer on every rebuild
    std::vector<Tavrik::GameCore::int2> slots;      // the cells to draw
    // In cells: how far the outline is pulled in from an open edge, and the frame's thickness
    // there (0: no frame on that side).
    float offsetLeft = 0.0f, offsetRight = 0.0f, offsetTop = 0.0f, offsetBottom = 0.0f;
    float sizeLeft = 0.0f, sizeRight = 0.0f, sizeTop = 0.0f, sizeBottom = 0.0f;
    // Atlas rectangles (0..1 of the texture, v up) of the second texture "_SecondTex".
    engine::Rect oTL, oTR, oBL, oBR; // outer corner pieces
    engine::Rect iTL, iTR, iBL, iBR; // inner corner pieces
    engine::Rect BL, BR, BB, BT;     // straight strips

    /// This renderer's own mesh: made by the first rebuild or clear, never shared with a copy.
    const std::shared_ptr<engine::Mesh>& mesh() const { return ownMesh; }

    /// Draws these cells from now on (the list is taken over) and rebuilds.
    void Rebuild(std::vector<Tavrik::GameCore::int2> cells);
    /// Rebuilds the mesh from `slots` and hands it to the filter; the renderer gets the
    /// sorting (and the material when `rewriteMaterial`). Throws std::logic_error when the
    /// object lacks its MeshFilter or MeshRenderer.
    void Rebuild();
    /// Forgets every cell and hands over an empty mesh.
    void Clear();

    /// The frame settings above, as the mesh builder takes them.
    SlotFrame Frame() const;

private:
    void PrepareMesh();
    void HandOver();

    std::shared_ptr<engine::Mesh> ownMesh; // runtime: a copy starts without one
};
