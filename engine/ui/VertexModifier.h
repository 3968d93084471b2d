#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

class Graphic;

/// One corner of a generated UI quad: position in the graphic's local space (the
/// RectTransform's, relative to its pivot, y up), colour (the graphic's colour baked in) and
/// texture coordinate.
struct UIVertex {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Color color = Color::White();
    Vector2 uv0{0.0f, 0.0f};
};

/// A quad of a graphic's mesh. Corners in the draw list's order: top-left, top-right,
/// bottom-right, bottom-left. `element` names what the quad shows for the graphic that made it
/// (an image's body; a text's laid-out run), so copies keep showing the same thing.
struct UIQuad {
    std::array<UIVertex, 4> v{};
    int element = 0;
};

/// The quads a graphic generates, in draw order (later quads in front). Vertex modifiers
/// receive it after the graphic filled it and may recolour, move, add or remove quads; a quad
/// inserted before another draws behind it.
class VertexHelper {
public:
    std::size_t QuadCount() const { return quads.size(); }
    /// Every vertex of every quad: 4 per quad.
    std::size_t VertexCount() const { return quads.size() * 4; }
    UIQuad& Quad(std::size_t i) { return quads[i]; }
    const UIQuad& Quad(std::size_t i) const { return quads[i]; }
    /// Vertex `i` of the whole mesh (quad i / 4, corner i % 4).
    UIVertex& Vertex(std::size_t i) { return quads[i / 4].v[i % 4]; }
    const UIVertex& Vertex(std::size_t i) const { return quads[i / 4].v[i % 4]; }

    void AddQuad(const UIQuad& quad) { quads.push_back(quad); }
    /// A quad covering `min`..`max` (local space) in one colour, uv 0..1.
    void AddRect(Vector2 min, Vector2 max, Color color, int element = 0);
    void InsertQuad(std::size_t at, const UIQuad& quad) {
        quads.insert(quads.begin() + static_cast<std::ptrdiff_t>(at), quad);
    }
    void RemoveQuad(std::size_t at) { quads.erase(quads.begin() + static_cast<std::ptrdiff_t>(at)); }
    void Clear() { quads.clear(); }

    std::vector<UIQuad>& Quads() { return quads; }
    const std::vector<UIQuad>& Quads() const { return quads; }

private:
    std::vector<UIQuad> quads;
};

/// Base of mesh effects (gradients, outlines): a component beside a Graphic that rewrites the
/// graphic's quads each time the graphic rebuilds its mesh. Effects run in component order.
/// The graphic rebuilds only when it is dirty, so an effect whose settings change calls
/// `SetGraphicDirty` (enabling and disabling the effect do it already).
class VertexModifier : public Behaviour {
    ENGINE_OBJECT(VertexModifier, Behaviour)

public:
    VertexModifier() = default;

    /// Rewrites the mesh in place. Called inside the graphic's rebuild: no hierarchy changes.
    virtual void ModifyMesh(VertexHelper& mesh) = 0;

    /// The graphic on the same object; null when none.
    Graphic* graphic() const;
    /// Marks the graphic's vertices dirty so the effect runs again.
    void SetGraphicDirty() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
