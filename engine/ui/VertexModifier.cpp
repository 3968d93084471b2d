/*
 * Builds plain rectangles for UI meshes and requests a mesh rebuild whenever an effect is switched
 * on or off.
 */
#include "engine/ui/VertexModifier.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

ENGINE_REGISTER(VertexModifier) {}

void VertexHelper::AddRect(Vector2 min, Vector2 max, Color color, int element) {
    UIQuad q;
    q.element = element;
    // Corners run clockwise from top-left; v is 1 at max.y and 0 at min.y.
    q.v[0] = {{min.x, max.y, 0.0f}, color, {0.0f, 1.0f}};
    q.v[1] = {{max.x, max.y, 0.0f}, color, {1.0f, 1.0f}};
    q.v[2] = {{max.x, min.y, 0.0f}, color, {1.0f, 0.0f}};
    q.v[3] = {{min.x, min.y, 0.0f}, color, {0.0f, 0.0f}};
    quads.push_back(q);
}

Graphic* VertexModifier::graphic() const { return GetComponent<Graphic>(); }

void VertexModifier::SetGraphicDirty() const {
    if (Graphic* g = graphic())
        g->SetVerticesDirty();
}

void VertexModifier::OnEnable() { SetGraphicDirty(); }

// Disabling needs a rebuild too, or the last modified quads would remain.
void VertexModifier::OnDisable() { SetGraphicDirty(); }

} // namespace engine
