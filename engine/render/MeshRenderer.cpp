/*
 * Projects the vertices of the MeshFilter's mesh to the screen and queues them as one mesh item.
 * Submit validates the mesh first, adds the item, fills in its points, and removes it again if
 * their box misses the viewport. The UV, colour and triangle arrays are copied only for items that
 * stay.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/MaterialCodec.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderView.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(MeshRenderer) {
    // `material` is named through Renderer, so its member pointer is cast to MeshRenderer's type
    // to match the class registered here.
    type.Field("material", static_cast<MaterialProperties MeshRenderer::*>(&Renderer::material))
        .Field("wrapUv", &MeshRenderer::wrapUv);
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    const Transform& t = transform();
    if (!filter || !filter->mesh || filter->mesh->vertices.empty())
        return Bounds(t.position(), Vector3(0.0f, 0.0f, 0.0f));
    const Mesh& m = *filter->mesh;
    Bounds b(t.TransformPoint(m.vertices[0]), Vector3(0.0f, 0.0f, 0.0f));
    for (const Vector3& v : m.vertices)
        b.Encapsulate(t.TransformPoint(v));
    return b;
}

void MeshRenderer::Submit(const RenderView& view) const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->vertices.empty())
        return;
    const Mesh& m = *filter->mesh;
    if (const std::string problem = m.Validate(); !problem.empty()) {
        if (!reportedInvalid) {
            reportedInvalid = true;
            Log::Error("MeshRenderer: mesh '" + m.name + "' on '" + gameObject().GetName() +
                       "' is not drawn: " + problem);
        }
        return;
    }
    const Transform& t = transform();
    // Object to world is affine: the origin plus the three projected axes give every vertex.
    const Vector3 o = view.Project(t.position());
    const Vector2 ax = view.ProjectVector(t.TransformVector({1.0f, 0.0f, 0.0f}));
    const Vector2 ay = view.ProjectVector(t.TransformVector({0.0f, 1.0f, 0.0f}));
    const Vector2 az = view.ProjectVector(t.TransformVector({0.0f, 0.0f, 1.0f}));
    DrawItem& item = AddItem(DrawKind::Mesh, view);
    // Only the address is stored, so the mesh must outlive any use of the item's pointer.
    item.mesh = &m;
    item.depth = o.z;
    // "_TintColor" tints a mesh as it tints lines and particles, on top of "_Color".
    const Color base = material.GetColor("_Color", Color::White());
    const Color tint = material.GetColor("_TintColor", Color::White());
    item.color = Color(base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a);
    item.points.reserve(m.vertices.size());
    // The box starts at the object's origin, so it covers that point as well as the vertices.
    float minX = o.x, maxX = o.x, minY = o.y, maxY = o.y;
    for (const Vector3& v : m.vertices) {
        // With o = (100, 100), ax = (50, 0) and ay = (0, -50), the vertex (1, 2, 0) lands at (150,
        // 0).
        const Vector2 p = Vector2(o.x, o.y) + ax * v.x + ay * v.y + az * v.z;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        item.points.push_back(p);
    }
    if (view.OutsideViewport(minX, minY, maxX, maxY)) {
        // AddItem put this item last and nothing was added since, which is what lets PopBack
        // remove the right one. `item` must not be used after this call.
        DrawList::PopBack(); // nothing of it shows
        return;
    }
    item.uvs = m.uv;
    if (!m.uv2.empty() && !item.material.GetTexture("_SecondTex").empty())
        item.uvs2 = m.uv2;
    item.wrapUvs = wrapUv;
    item.pointColors = m.colors;
    item.triangles = m.triangles;
}

} // namespace engine
