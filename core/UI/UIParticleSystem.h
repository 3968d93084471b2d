#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {
class ParticleSystem;
} // namespace engine

/// Draws the live particles of the particle system on the same object as user-interface
/// quads of `sprite`: each one a square of its current size around its position (in this
/// object's local space), turned by its rotation, in its current colour. The mesh is rebuilt
/// every frame while the system is alive, and once more when it dies so no stale quads stay.
class UIParticleSystem : public engine::Graphic {
    ENGINE_OBJECT(UIParticleSystem, engine::Graphic)

public:
    UIParticleSystem() = default;

    bool clearOnEnable = true;
    std::string sprite; // "" draws plain colour

    engine::ParticleSystem* particleSystem() const;

    std::string mainSprite() const override { return sprite; }
    void OnEnable() override;
    void LateUpdate() override;

protected:
    void OnPopulateMesh(engine::VertexHelper& mesh) override;

private:
    bool drewParticles = false;
};
