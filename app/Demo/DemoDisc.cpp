/*
 * Builds a flat, coloured disc mesh in code and hands it to the MeshFilter. Awake calls MakeDisc,
 * which lays down the centre, then the rim, then the triangles that index them.
 */
#include "app/Demo/DemoDisc.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/runtime/GameObject.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

ENGINE_REGISTER(DemoDisc) { type.Field("radius", &DemoDisc::radius).Field("segments", &DemoDisc::segments); }

namespace {

// Fully saturated colour of a hue in 0..1 (the disc's rim runs through all of them).
engine::Color Hue(float h) {
    // Each channel is a clamped ramp over six hue steps: h = 0 gives red (1, 0, 0), and h = 1/3,
    // where h * 6 is 2, gives green (0, 1, 0).
    const float r = std::clamp(std::fabs(h * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
    const float g = std::clamp(2.0f - std::fabs(h * 6.0f - 2.0f), 0.0f, 1.0f);
    const float b = std::clamp(2.0f - std::fabs(h * 6.0f - 4.0f), 0.0f, 1.0f);
    return {r, g, b, 1.0f};
}

std::shared_ptr<engine::Mesh> MakeDisc(float radius, int segments) {
    auto mesh = std::make_shared<engine::Mesh>("DemoDisc");
    mesh->vertices.push_back({0.0f, 0.0f, 0.0f});
    mesh->colors.push_back({1.0f, 1.0f, 0.95f, 1.0f});
    for (int i = 0; i < segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float a = t * 2.0f * std::numbers::pi_v<float>;
        mesh->vertices.push_back({radius * std::cos(a), radius * std::sin(a), 0.0f});
        mesh->colors.push_back(Hue(t));
    }
    for (int i = 0; i < segments; ++i) {
        mesh->triangles.push_back(0);
        mesh->triangles.push_back(1 + i);
        // The modulo closes the fan: with 36 segments the last triangle is 0, 36, 1.
        mesh->triangles.push_back(1 + (i + 1) % segments);
    }
    mesh->uv.assign(mesh->vertices.size(), {0.0f, 0.0f});
    mesh->RecalculateNormals();
    return mesh;
}

} // namespace

void DemoDisc::Awake() {
    // Fewer than three rim points enclose no area, hence the floor.
    if (auto* filter = gameObject().GetComponent<engine::MeshFilter>())
        filter->mesh = MakeDisc(radius, std::max(segments, 3));
}
