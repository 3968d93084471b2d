/*
 * Checks how a particle system is drawn as part of the UI, where each live particle becomes one
 * quad of the component's mesh. The particles are set by hand with playOnAwake off, so the system
 * emits none of its own. The mesh is rebuilt when the graphic is marked dirty, and running frames
 * must keep it in step with the system. Enabling the component can also empty the system.
 */
#include "core/UI/UIParticleSystem.h"

#include "engine/EngineFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using UIParticleSystemTest = EngineTest;

TEST_F(UIParticleSystemTest, EachParticleBecomesARotatedQuadOfItsSizeAndColour) {
    engine::GameObject& go = engine::GameObject::Create("Particles");
    go.AddComponent<engine::RectTransform>();
    auto& system = go.AddComponent<engine::ParticleSystem>();
    system.playOnAwake = false;
    auto& ui = go.AddComponent<UIParticleSystem>();
    engine::Particle a;
    a.position = {10.0f, 20.0f, 0.0f};
    a.size = 4.0f;
    a.rotation = 0.0f;
    a.color = engine::Color::Red();
    // A copy, so it keeps the size of 4 and differs only in place, turn and colour.
    engine::Particle b = a;
    b.position = {0.0f, 0.0f, 0.0f};
    b.rotation = 90.0f;
    b.color = engine::Color::Blue();
    system.SetParticles({a, b});
    // The mesh is rebuilt only if marked dirty, and SetParticles is a call on the system, not on
    // the graphic.
    ui.SetVerticesDirty();

    const engine::VertexHelper& mesh = ui.GetMesh();
    ASSERT_EQ(mesh.QuadCount(), 2u);
    // Half of the size 4 reaches out to each side of the centre (10, 20), so x is 8 to 12 and y is
    // 18 to 22, listed clockwise from the top left.
    const engine::Vector3 unrotated[4] = {{8, 22, 0}, {12, 22, 0}, {12, 18, 0}, {8, 18, 0}};
    // A quarter turn counter-clockwise moves the top-left corner to the bottom-left.
    const engine::Vector3 turned[4] = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(mesh.Quad(0).v[k].position.x, unrotated[k].x, 1e-4f);
        EXPECT_NEAR(mesh.Quad(0).v[k].position.y, unrotated[k].y, 1e-4f);
        EXPECT_EQ(mesh.Quad(0).v[k].color, engine::Color::Red());
        EXPECT_NEAR(mesh.Quad(1).v[k].position.x, turned[k].x, 1e-4f);
        EXPECT_NEAR(mesh.Quad(1).v[k].position.y, turned[k].y, 1e-4f);
        EXPECT_EQ(mesh.Quad(1).v[k].color, engine::Color::Blue());
    }
}

TEST_F(UIParticleSystemTest, EnablingClearsTheParticlesOnlyWhenAskedTo) {
    for (bool clear : {true, false}) {
        SCOPED_TRACE(clear);
        engine::GameObject& go = engine::GameObject::Create("Particles");
        go.AddComponent<engine::RectTransform>();
        auto& system = go.AddComponent<engine::ParticleSystem>();
        system.playOnAwake = false;
        auto& ui = go.AddComponent<UIParticleSystem>();
        ui.clearOnEnable = clear;
        system.SetParticles(std::vector<engine::Particle>(3));
        // The component is enabled already, so it has to be switched off first for the next call
        // to count as enabling. The three particles survive that unless clearOnEnable is set.
        ui.SetEnabled(false);
        ui.SetEnabled(true);
        EXPECT_EQ(system.particleCount(), clear ? 0 : 3);
    }
}

TEST_F(UIParticleSystemTest, TheMeshEmptiesOnceTheSystemDies) {
    engine::GameObject& go = engine::GameObject::Create("Particles");
    go.AddComponent<engine::RectTransform>();
    auto& system = go.AddComponent<engine::ParticleSystem>();
    system.playOnAwake = false;
    auto& ui = go.AddComponent<UIParticleSystem>();
    engine::Particle p;
    p.remainingLifetime = 0.01f;
    system.SetParticles({p});
    ui.SetVerticesDirty();
    ASSERT_EQ(ui.GetMesh().QuadCount(), 1u);
    // The frames outlast the lifetime of 0.01. Nothing marks the mesh dirty here, so the component
    // itself must notice that the last particle is gone, or its quad would stay on screen.
    RunFrames(5);
    ASSERT_FALSE(system.IsAlive());
    EXPECT_EQ(ui.GetMesh().QuadCount(), 0u);
}

} // namespace
