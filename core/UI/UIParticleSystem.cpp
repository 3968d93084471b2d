/*
 * Fills a user-interface mesh from whatever a sibling particle system holds at the moment.
 * LateUpdate only marks the vertices dirty; the quads are made later in OnPopulateMesh, which
 * starts from an empty mesh each time. drewParticles links the two: it tells the next LateUpdate
 * whether the last mesh held a quad that may have to be taken away again.
 */
#include "core/UI/UIParticleSystem.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include <cmath>

ENGINE_REGISTER(UIParticleSystem) {
    type.Field("clearOnEnable", &UIParticleSystem::clearOnEnable).Field("sprite", &UIParticleSystem::sprite);
}

engine::ParticleSystem* UIParticleSystem::particleSystem() const { return GetComponent<engine::ParticleSystem>(); }

void UIParticleSystem::OnEnable() {
    engine::Graphic::OnEnable();
    if (auto* system = particleSystem(); system && clearOnEnable)
        system->Clear();
    SetVerticesDirty();
}

void UIParticleSystem::LateUpdate() {
    const engine::ParticleSystem* system = particleSystem();
    const bool alive = system && system->IsAlive();
    // While alive the particles move every frame; the frame after they are gone the mesh is
    // rebuilt once more, empty.
    if (alive || drewParticles)
        SetVerticesDirty();
}

void UIParticleSystem::OnPopulateMesh(engine::VertexHelper& out) {
    out.Clear();
    const engine::ParticleSystem* system = particleSystem();
    // Reset before the early return, so a mesh built without a system also counts as empty and
    // LateUpdate stops asking for rebuilds.
    drewParticles = false;
    if (!system)
        return;
    const bool world = system->simulationSpace == engine::ParticleSimulationSpace::World;
    for (const engine::Particle& p : system->particles()) {
        // The mesh is in this object's local space, so world-space positions are converted; size
        // and rotation are used unchanged in both modes.
        const engine::Vector3 at = world ? transform().InverseTransformPoint(p.position) : p.position;
        const float half = p.size * 0.5f;
        const float radians = p.rotation * engine::Mathf::Deg2Rad;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        // Corners in draw-list order: top-left, top-right, bottom-right, bottom-left.
        const engine::Vector2 corners[4] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
        const engine::Vector2 uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
        engine::UIQuad quad;
        for (int i = 0; i < 4; ++i) {
            const engine::Vector2 k = corners[i];
            engine::UIVertex& v = quad.v[static_cast<std::size_t>(i)];
            // Turns the corner counter-clockwise about the centre. At 90 degrees c is 0 and s is
            // 1, so the top-left corner (-half, half) lands at (-half, -half).
            v.position = {at.x + k.x * c - k.y * s, at.y + k.x * s + k.y * c, at.z};
            v.color = p.color;
            v.uv0 = uvs[i];
        }
        out.AddQuad(quad);
        drewParticles = true;
    }
}
