#pragma once

#include "engine/render/Renderer.h"

namespace engine {

/// Draws the mesh of the object's MeshFilter, with the material's "_MainTex" (a sprite
/// name) as texture and "_Color" as tint, vertex colours multiplied in. A mesh that fails
/// Mesh::Validate is not drawn and logged once per renderer.
class MeshRenderer : public Renderer {
    ENGINE_OBJECT(MeshRenderer, Renderer)

public:
    Bounds bounds() const override;
    void Submit(const RenderView& view) const override;

private:
    mutable bool reportedInvalid = false;
};

} // namespace engine
