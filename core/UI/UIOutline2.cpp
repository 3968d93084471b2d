/*
 * Draws an outline by repeating the whole mesh in one flat colour, shifted a little in several
 * directions around the original. Directions supplies the unit offsets and ModifyMesh scales them
 * by `outlineSize`. The quad count grows with `sides`, so more sides mean a rounder outline but a
 * heavier mesh.
 */
#include "core/UI/UIOutline2.h"

#include "engine/data/FieldCodec.h"

#include <cmath>
#include <map>

ENGINE_REGISTER(UIOutline2) {
    type.Field("outlineSize", &UIOutline2::outlineSize)
        .Field("sides", &UIOutline2::sides)
        .Field("outlineColor", &UIOutline2::outlineColor);
}

// The cache is shared by all instances, and the returned reference stays valid because a std::map
// does not move its entries when others are added. A count of 4 gives right, up, left and down;
// zero or less gives an empty list, which ModifyMesh treats as no outline.
const std::vector<engine::Vector2>& UIOutline2::Directions(int count) {
    static std::map<int, std::vector<engine::Vector2>> cache;
    if (count < 0)
        count = 0;
    auto [it, added] = cache.try_emplace(count);
    if (added) {
        it->second.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const float angle = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(count);
            it->second.push_back({std::cos(angle), std::sin(angle)});
        }
    }
    return it->second;
}

void UIOutline2::ModifyMesh(engine::VertexHelper& mesh) {
    const std::vector<engine::Vector2>& directions = Directions(sides);
    if (directions.empty() || mesh.QuadCount() == 0)
        return;
    const std::vector<engine::UIQuad> original = mesh.Quads();
    std::vector<engine::UIQuad> result;
    // Ten quads with 8 sides make 90: eighty for the outline and ten for the graphic.
    result.reserve(original.size() * (directions.size() + 1));
    // The copies come first so the graphic itself draws in front of them.
    for (const engine::Vector2& d : directions)
        for (engine::UIQuad quad : original) {
            // `quad` is a copy, so each shift starts from the original position and does not add
            // to the one before.
            for (engine::UIVertex& v : quad.v) {
                v.position.x += d.x * outlineSize;
                v.position.y += d.y * outlineSize;
                v.color = outlineColor;
            }
            result.push_back(quad);
        }
    result.insert(result.end(), original.begin(), original.end());
    mesh.Quads() = std::move(result);
}
