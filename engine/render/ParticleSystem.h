#pragma once

#include "engine/base/EnumTable.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/TypeInfo.h"

#include <cstdint>
#include <vector>

namespace engine {

/// One live particle. Positions are in the system's simulation space (the object's space
/// for Local, the world for World).
struct Particle {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 velocity{0.0f, 0.0f, 0.0f};
    float startSize = 1.0f;       // world units
    float size = 1.0f;            // current, after size over lifetime
    float rotation = 0.0f;        // degrees, counter-clockwise about z
    float angularVelocity = 0.0f; // degrees per second
    Color startColor = Color::White();
    Color color = Color::White(); // current, after colour over lifetime
    float startLifetime = 1.0f;   // seconds
    float remainingLifetime = 1.0f;
    std::uint32_t randomSeed = 0;

    float age() const { return startLifetime - remainingLifetime; }
};

enum class ParticleShape { Point, Circle, Sphere, Box, Cone };
enum class ParticleSimulationSpace { Local, World };

inline constexpr EnumName<ParticleShape> kParticleShapeNames[] = {{ParticleShape::Point, "Point"},
                                                                  {ParticleShape::Circle, "Circle"},
                                                                  {ParticleShape::Sphere, "Sphere"},
                                                                  {ParticleShape::Box, "Box"},
                                                                  {ParticleShape::Cone, "Cone"}};
inline constexpr EnumTable<ParticleShape> kParticleShapeTable{"ParticleShape", kParticleShapeNames};
constexpr const EnumTable<ParticleShape>& EnumTableOf(ParticleShape) { return kParticleShapeTable; }
inline constexpr EnumName<ParticleSimulationSpace> kParticleSimulationSpaceNames[] = {
    {ParticleSimulationSpace::Local, "Local"}, {ParticleSimulationSpace::World, "World"}};
inline constexpr EnumTable<ParticleSimulationSpace> kParticleSimulationSpaceTable{"ParticleSimulationSpace",
                                                                                  kParticleSimulationSpaceNames};
constexpr const EnumTable<ParticleSimulationSpace>& EnumTableOf(ParticleSimulationSpace) {
    return kParticleSimulationSpaceTable;
}
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

/// A burst of `count` particles `time` seconds into each cycle of the system.
struct ParticleBurst {
    ENGINE_STRUCT(ParticleBurst)
    float time = 0.0f;
    int count = 10;
};

/// Seeded particles simulated in game time (Update), drawn as textured quads.
///
/// Every random draw comes from the system's own generator, restarted from the seed at
/// each Play from a stop, so a system with `useAutoRandomSeed` off gives the same particles
/// on every run; with it on, the seed is drawn from engine::Random once, at the first Play.
/// Play/Stop/Clear/isPlaying/IsAlive follow the original: Stop ends emission and lets
/// live particles finish; a non-looping system stops by itself once its duration passed
/// and its last particle died.
class ParticleSystem : public Renderer {
    ENGINE_OBJECT(ParticleSystem, Renderer)

public:
    // Main settings.
    float duration = 5.0f; // seconds per cycle
    bool loop = true;
    bool playOnAwake = true; // starts at the object's Start unless played or emitted before
    float startDelay = 0.0f;
    float startLifetime = 5.0f; // seconds, a random value between this and `startLifetimeMax` when that is larger
    float startLifetimeMax = 0.0f;
    float startLifetimeMultiplier = 1.0f;
    float startSpeed = 5.0f; // world units per second
    float startSpeedMax = 0.0f;
    float startSize = 1.0f; // world units
    float startSizeMax = 0.0f;
    float startRotation = 0.0f; // degrees
    float startRotationMax = 0.0f;
    float angularVelocity = 0.0f; // degrees per second
    Color startColor = Color::White();
    float gravityModifier = 0.0f; // times 9.81 units per second squared, downwards
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    // Emission.
    float rateOverTime = 10.0f; // particles per second
    std::vector<ParticleBurst> bursts;
    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.0f;
    float shapeAngle = 25.0f; // cone: spread in degrees around the object's up
    Vector3 shapeBox{1.0f, 1.0f, 0.0f};
    // Over lifetime: linear from 1 to these.
    Color endColor = Color::White(); // multiplies the start colour at the end of life
    float endSizeMultiplier = 1.0f;
    // Randomness.
    bool useAutoRandomSeed = true;
    std::uint32_t randomSeed = 0;
    /// Particle texture (a sprite name); "" draws a soft dot.
    std::string texture;

    void Play();
    /// Ends emission; StopEmittingAndClear also removes the live particles.
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause();
    /// Removes every live particle; emission goes on when playing.
    void Clear();
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    /// Advances the simulation by `seconds` (game code's Simulate; negative does nothing).
    void Simulate(float seconds);

    bool isPlaying() const { return playing; }
    bool isPaused() const { return paused; }
    bool isStopped() const { return !playing && !paused && live.empty(); }
    bool isEmitting() const { return playing && emitting; }
    /// Live particles, or more to come.
    bool IsAlive() const;
    /// Seconds into the current cycle.
    float time() const { return cycleTime; }
    int particleCount() const { return static_cast<int>(live.size()); }
    /// The live particles, oldest first. Valid until the next simulation step.
    const std::vector<Particle>& particles() const { return live; }
    /// Copies the live particles into `out`; returns their count.
    int GetParticles(std::vector<Particle>& out) const;
    /// Replaces the live particles (clamped to maxParticles).
    void SetParticles(const std::vector<Particle>& values);

    void Start() override;
    void Update() override;
    Bounds bounds() const override;
    void Submit(const RenderView& view) const override;

private:
    float Random01();
    float Between(float lo, float hi);
    void Spawn();
    void Restart();

    std::vector<Particle> live;
    bool playing = false;
    bool paused = false;
    bool emitting = false;
    bool seeded = false;
    float cycleTime = 0.0f;
    float delayLeft = 0.0f;
    float emitDebt = 0.0f;   // fractional particles owed by the emission rate
    std::uint32_t state = 1; // xorshift state
};

} // namespace engine
