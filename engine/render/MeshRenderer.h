#pragma once

#include "engine/render/Renderer.h"

namespace engine {

/// Draws the mesh of the object's MeshFilter, with the material's "_MainTex" (a sprite
/// name) as texture and "_Color" as tint, vertex colours multiplied in. With a second texture
/// "_SecondTex", triangles whose vertices all carry a second UV with no negative component
/// are drawn from it through the mesh's `uv2` (atlas pieces beside tiled faces). A mesh that
/// fails Mesh::Validate is not drawn and logged once per renderer.
class MeshRenderer : public Renderer {
    ENGINE_OBJECT(MeshRenderer, Renderer)

public:
    /// The first UV set repeats: each triangle shows "_MainTex" shifted by the whole tiles
    /// under its centroid, as a repeating texture would for triangles up to one tile wide.
    bool wrapUv = false;

    Bounds bounds() const override;
    void Submit(const RenderView& view) const override;

private:
    mutable bool reportedInvalid = false;
};

} // namespace engine
