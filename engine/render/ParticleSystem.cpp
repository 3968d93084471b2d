/*
 * Simulates particles step by step and queues the live ones as a single draw item. Update feeds
 * the frame time to Simulate, which first ages, moves and compacts `live`, then emits by rate and
 * by bursts through Spawn. Play, Stop and Pause switch the flags that gate these stages, so Update
 * goes on ageing live particles after a Stop but leaves them frozen in a pause. Spawn's random
 * draws share one `state`, which Restart seeds, so the order of the draws decides what a given
 * seed produces.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/RenderView.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_STRUCT_REGISTER(ParticleBurst) {
    type.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

ENGINE_REGISTER(ParticleSystem) {
    type.Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
        .Field("startLifetimeMultiplier", &ParticleSystem::startLifetimeMultiplier)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startSizeMax", &ParticleSystem::startSizeMax)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("startRotationMax", &ParticleSystem::startRotationMax)
        .Field("angularVelocity", &ParticleSystem::angularVelocity)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeBox", &ParticleSystem::shapeBox)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
        .Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Field("texture", &ParticleSystem::texture);
}

float ParticleSystem::Random01() {
    // xorshift32: small, fast and the same on every platform.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 to 16777215/16777216 and
    // never reaches 1.
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
}

float ParticleSystem::Between(float lo, float hi) {
    // A maximum at or below the minimum means a fixed value and takes no draw, so giving one
    // setting a range shifts the later draws of a seeded system.
    if (hi <= lo)
        return lo;
    return lo + (hi - lo) * Random01();
}

void ParticleSystem::Restart() {
    if (useAutoRandomSeed && !seeded)
        randomSeed = Random::NextUInt();
    seeded = true;
    state = randomSeed * 2654435761u + 0x9E3779B9u;
    // Xorshift maps 0 to 0 forever, so that one state is replaced.
    if (state == 0)
        state = 1;
    cycleTime = 0.0f;
    emitDebt = 0.0f;
    delayLeft = std::max(0.0f, startDelay);
}

// Resuming from a pause keeps the cycle time, emission debt and generator state; a Play from a
// stop restarts them. Particles still live from an earlier run stay either way.
void ParticleSystem::Play() {
    if (paused) {
        paused = false;
        playing = true;
        return;
    }
    if (playing)
        return;
    Restart();
    playing = true;
    emitting = true;
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    playing = false;
    paused = false;
    emitting = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear)
        live.clear();
}

void ParticleSystem::Pause() {
    if (!playing)
        return;
    playing = false;
    paused = true;
}

void ParticleSystem::Clear() { live.clear(); }

bool ParticleSystem::IsAlive() const {
    if (!live.empty() || paused)
        return true;
    return playing && (loop || emitting);
}

void ParticleSystem::Emit(int count) {
    // An Emit before the first Play has to seed the generator itself. This also sets `seeded`,
    // which keeps Start from playing the system.
    if (!seeded)
        Restart();
    for (int i = 0; i < count; ++i)
        Spawn();
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = live;
    return static_cast<int>(live.size());
}

void ParticleSystem::SetParticles(const std::vector<Particle>& values) {
    live.assign(values.begin(), values.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(values.size()),
                                                                          std::max(0, maxParticles)));
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(live.size()) >= maxParticles)
        return;
    Particle p;
    // The floor of a millisecond keeps startLifetime above zero, as Simulate divides by it.
    p.startLifetime = std::max(1e-3f, Between(startLifetime, startLifetimeMax) * startLifetimeMultiplier);
    p.remainingLifetime = p.startLifetime;
    const float speed = Between(startSpeed, startSpeedMax);
    p.startSize = p.size = Between(startSize, startSizeMax);
    p.rotation = Between(startRotation, startRotationMax);
    p.angularVelocity = angularVelocity;
    p.startColor = p.color = startColor;
    Vector3 pos(0.0f, 0.0f, 0.0f), dir(0.0f, 1.0f, 0.0f);
    switch (shape) {
    case ParticleShape::Point:
        break;
    case ParticleShape::Circle: {
        const float a = Random01() * 2.0f * Mathf::PI;
        dir = {std::cos(a), std::sin(a), 0.0f};
        // The square root spreads points evenly over the disc: a draw of 0.25 gives half the
        // radius, and the disc within that holds a quarter of the area.
        pos = dir * (shapeRadius * std::sqrt(Random01()));
        break;
    }
    case ParticleShape::Sphere: {
        // Uniform direction from a uniform z and angle.
        const float z = Random01() * 2.0f - 1.0f, a = Random01() * 2.0f * Mathf::PI;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(a), r * std::sin(a), z};
        // The cube root does the same for volume: a draw of 0.125 gives half the radius.
        pos = dir * (shapeRadius * std::cbrt(Random01()));
        break;
    }
    case ParticleShape::Box:
        pos = {(Random01() - 0.5f) * shapeBox.x, (Random01() - 0.5f) * shapeBox.y, (Random01() - 0.5f) * shapeBox.z};
        break;
    case ParticleShape::Cone: {
        const float a = Between(-shapeAngle, shapeAngle) * Mathf::Deg2Rad;
        // The cone is flat and spreads in the xy plane: 0 degrees gives (0, 1, 0), and a small
        // positive angle leans towards -x.
        dir = {-std::sin(a), std::cos(a), 0.0f};
        pos = {Between(-shapeRadius, shapeRadius), 0.0f, 0.0f};
        break;
    }
    }
    p.randomSeed = state;
    // World particles take the object's transform once, here, and no longer follow it; Local ones
    // are transformed at drawing time and move with the object.
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    live.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f)
        return;
    // Age and move the live particles.
    const float gravity = 9.81f * gravityModifier;
    // Survivors are copied down over the dead, which keeps their order without a second array;
    // `kept` never passes i.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < live.size(); ++i) {
        Particle p = live[i];
        p.remainingLifetime -= seconds;
        if (p.remainingLifetime <= 0.0f)
            continue;
        p.velocity.y -= gravity * seconds;
        p.position += p.velocity * seconds;
        p.rotation += p.angularVelocity * seconds;
        // t is the share of life used: with 0.5 s left of 2 s it is 0.75, so an endSizeMultiplier
        // of 0 leaves a quarter of the start size.
        const float t = 1.0f - p.remainingLifetime / p.startLifetime;
        p.color = p.startColor * Color::Lerp(Color::White(), endColor, t);
        p.size = p.startSize * Mathf::LerpUnclamped(1.0f, endSizeMultiplier, t);
        live[kept++] = p;
    }
    live.resize(kept);
    if (!playing || !emitting)
        return;
    float dt = seconds;
    if (delayLeft > 0.0f) {
        delayLeft -= dt;
        if (delayLeft > 0.0f)
            return;
        // Time beyond the delay counts for emission: 0.3 s of delay in a 0.5 s step leaves dt =
        // 0.2.
        dt = -delayLeft;
        delayLeft = 0.0f;
    }
    // The fraction carries over between steps: at 10 per second and 0.016 s steps the debt reaches
    // 1.12 on the seventh, which spawns one particle and keeps 0.12.
    emitDebt += std::max(0.0f, rateOverTime) * dt;
    const int due = static_cast<int>(std::floor(emitDebt));
    emitDebt -= static_cast<float>(due);
    for (int i = 0; i < due; ++i)
        Spawn();
    // Walk the step cycle by cycle, so a burst at the start of the next cycle is not skipped.
    float left = dt;
    // With duration 1, cycleTime 0.9 and a 0.3 s step, a looping system's passes cover [0.9, 1.0)
    // and [0, 0.2). The half-open range keeps a burst on a boundary from firing twice, and the
    // limit of 64 passes bounds the work when the step is huge against the duration.
    for (int guard = 0; left > 0.0f && emitting && guard < 64; ++guard) {
        const float span = duration > 0.0f ? std::min(left, duration - cycleTime) : left;
        const float t0 = cycleTime, t1 = cycleTime + span;
        for (const ParticleBurst& b : bursts)
            if (b.time >= t0 && b.time < t1)
                for (int i = 0; i < b.count; ++i)
                    Spawn();
        cycleTime = t1;
        left -= span;
        if (cycleTime >= duration) {
            if (loop && duration > 0.0f) {
                cycleTime = 0.0f;
            } else {
                cycleTime = duration;
                emitting = false;
            }
        }
    }
}

// `seeded` stays true after a Stop, so a system played and stopped before its Start is not started
// again.
void ParticleSystem::Start() {
    // At Start rather than inside AddComponent/Instantiate, so that settings made right after
    // creation (seed, shape) apply to the first particles.
    if (playOnAwake && !seeded && !playing && !paused)
        Play();
}

void ParticleSystem::Update() {
    if (paused)
        return;
    Simulate(Time::deltaTime());
    // A finished one-shot system stops by itself once its particles are gone.
    if (playing && !emitting && live.empty())
        playing = false;
}

Bounds ParticleSystem::bounds() const {
    const Transform& t = transform();
    Bounds b(t.position(), Vector3(0.0f, 0.0f, 0.0f));
    for (const Particle& p : live)
        b.Encapsulate(simulationSpace == ParticleSimulationSpace::Local ? t.TransformPoint(p.position) : p.position);
    return b;
}

void ParticleSystem::Submit(const RenderView& view) const {
    if (live.empty())
        return;
    const Transform& t = transform();
    DrawItem& item = AddItem(DrawKind::Particles, view);
    item.sprite = texture.empty() ? material.GetTexture("_MainTex") : texture;
    item.color = material.GetColor("_TintColor", Color::White());
    // One depth, taken at the object's position, stands for the whole system, however far its
    // particles have spread.
    item.depth = view.Depth(t.position());
    const bool local = simulationSpace == ParticleSimulationSpace::Local;
    item.points.reserve(live.size());
    for (const Particle& p : live) {
        item.points.push_back(view.ToList(local ? t.TransformPoint(p.position) : p.position));
        item.pointSizes.push_back(p.size * view.pixelsPerUnitY);
        item.pointRotations.push_back(-p.rotation); // counter-clockwise in the world is clockwise-negative on screen
        item.pointColors.push_back(p.color);
    }
}

} // namespace engine
