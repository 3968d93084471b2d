/*
 * Tests ParticleSystem for repeatable randomness, ageing in game time, the play and stop cycle,
 * bursts with a particle cap, and the item it draws. Systems from Make stay idle until a test
 * calls Play or Emit, then frames are stepped and particles are read back. Snapshots flatten the
 * particles into floats, so two runs can be compared exactly.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/base/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class ParticleSystemTest : public EngineTest {
protected:
    // The seed is fixed and playOnAwake is off, so a test decides when the random sequence starts.
    // Speed, lifetime, size and rotation get ranges, which gives different seeds something to
    // differ in.
    static ParticleSystem& Make(const char* name, std::uint32_t seed) {
        GameObject& go = GameObject::Create(name);
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.playOnAwake = false;
        ps.useAutoRandomSeed = false;
        ps.randomSeed = seed;
        ps.shape = ParticleShape::Sphere;
        ps.startSpeed = 1.0f;
        ps.startSpeedMax = 3.0f;
        ps.startLifetime = 0.5f;
        ps.startLifetimeMax = 1.5f;
        ps.startSize = 0.1f;
        ps.startSizeMax = 0.4f;
        ps.startRotationMax = 360.0f;
        ps.rateOverTime = 40.0f;
        return ps;
    }

    // Every field of every live particle, in order.
    static std::vector<float> Snapshot(const ParticleSystem& ps) {
        std::vector<float> out;
        for (const Particle& p : ps.particles())
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y, p.size,
                                   p.rotation, p.color.a, p.startLifetime, p.remainingLifetime});
        return out;
    }
};

} // namespace

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    ParticleSystem& a = Make("a", 1234);
    ParticleSystem& b = Make("b", 1234);
    ParticleSystem& c = Make("c", 99);
    a.Play();
    b.Play();
    c.Play();
    RunFrames(30);
    // 30 frames at 40 particles per second emit about 20, and none lives less than 0.5 s. The
    // check keeps the comparisons below from passing on empty snapshots.
    ASSERT_GT(a.particleCount(), 10);
    EXPECT_EQ(Snapshot(a), Snapshot(b));
    EXPECT_NE(Snapshot(a), Snapshot(c));
    // Replaying from a stop starts the same sequence again.
    const std::vector<float> first = Snapshot(a);
    // Clearing matters here: particles left over from the first run would add to the snapshot even
    // if the sequence restarted correctly.
    a.Stop(ParticleStopBehavior::StopEmittingAndClear);
    a.Play();
    RunFrames(30);
    EXPECT_EQ(Snapshot(a), first);
}

TEST_F(ParticleSystemTest, AutoSeedComesFromTheEngineRandomStream) {
    Random::InitState(7);
    ParticleSystem& a = Make("a", 0);
    a.useAutoRandomSeed = true;
    a.Play();
    RunFrames(10);
    const std::vector<float> run1 = Snapshot(a);
    // With auto seeding the drawn seed is written back to randomSeed, replacing the 0 passed to
    // Make.
    const std::uint32_t seed1 = a.randomSeed;
    a.Stop(ParticleStopBehavior::StopEmittingAndClear);
    // The first system took its seed from this stream, so the stream has to be rewound for the
    // second one to draw the same number.
    Random::InitState(7);
    ParticleSystem& b = Make("b", 0);
    b.useAutoRandomSeed = true;
    b.Play();
    // Checked before a frame runs, so the seed must be drawn by Play itself.
    EXPECT_EQ(b.randomSeed, seed1);
    RunFrames(10);
    EXPECT_EQ(Snapshot(b), run1);
}

TEST_F(ParticleSystemTest, ParticlesAgeMoveAndDieInGameTime) {
    ParticleSystem& ps = Make("p", 5);
    ps.rateOverTime = 0.0f;
    ps.shape = ParticleShape::Point;
    ps.startSpeed = 2.0f;
    // A maximum of 0, below the start value, switches the range off, so every particle gets
    // exactly 2 units per second. The lifetime works the same way: 1.0 * 0.5 = 0.5 s.
    ps.startSpeedMax = 0.0f;
    ps.startLifetime = 1.0f;
    ps.startLifetimeMax = 0.0f;
    ps.startLifetimeMultiplier = 0.5f;
    ps.startColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    ps.endColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
    ps.Emit(3);
    ASSERT_EQ(ps.particleCount(), 3);
    EXPECT_FLOAT_EQ(ps.particles()[0].startLifetime, 0.5f);
    RunFor(0.25f);
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(p.age(), 0.25f, 1e-3f);
    EXPECT_NEAR(p.position.y, 0.5f, 1e-3f); // straight up at 2 units per second
    EXPECT_NEAR(p.color.a, 0.5f, 0.02f);    // half-way to the end colour
    // Green stays at 0.5 although the end colour's green is 1. A plain blend between the two would
    // read 0.75 at this point.
    EXPECT_FLOAT_EQ(p.color.g, 0.5f);
    Time::SetTimeScale(0.0f);
    // 60 frames are a full second, twice the lifetime, so the particles would be gone if they aged
    // in real time. Once time runs again, 0.25 + 0.3 s takes them past 0.5 s.
    RunFrames(60);
    EXPECT_EQ(ps.particleCount(), 3) << "paused game time freezes them";
    Time::SetTimeScale(1.0f);
    RunFor(0.3f);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayStopAndIsAliveFollowTheLifecycle) {
    ParticleSystem& ps = Make("p", 3);
    ps.loop = false;
    // Emission ends at 0.5 s and the last particle dies by about 1.0 s. The checks at 0.6 s and
    // 1.2 s fall on either side of that.
    ps.duration = 0.5f;
    ps.startLifetime = 0.5f;
    ps.startLifetimeMax = 0.0f;
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_TRUE(ps.isStopped());
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(ps.IsAlive());
    RunFor(0.6f); // past its duration: no more emission, particles still alive
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_GT(ps.particleCount(), 0);
    EXPECT_TRUE(ps.IsAlive());
    RunFor(0.6f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying()) << "a one-shot stops once its last particle died";
    EXPECT_FALSE(ps.IsAlive());

    ps.loop = true;
    ps.Play();
    RunFor(0.2f);
    // The default Stop ends emission but leaves live particles alone, so isPlaying turns false
    // while IsAlive stays true until they are cleared or die.
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    const int left = ps.particleCount();
    EXPECT_GT(left, 0);
    EXPECT_TRUE(ps.IsAlive()) << "stopped, but particles still live out";
    RunFrames(1);
    EXPECT_LE(ps.particleCount(), left) << "no emission after Stop";
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, BurstsAndTheParticleCap) {
    ParticleSystem& ps = Make("p", 11);
    ps.rateOverTime = 0.0f;
    ps.duration = 1.0f;
    ps.startLifetime = 10.0f;
    ps.startLifetimeMax = 0.0f;
    // Each entry is a time within the cycle and a count. Lifetimes of 10 s mean nothing dies
    // during the test, so the count just adds up: 5, then 12, then 17 when the 1 s cycle starts
    // over.
    ps.bursts = {{0.0f, 5}, {0.5f, 7}};
    ps.maxParticles = 20;
    ps.Play();
    RunFrames(1);
    EXPECT_EQ(ps.particleCount(), 5);
    RunFor(0.5f);
    EXPECT_EQ(ps.particleCount(), 12);
    RunFor(0.6f); // the next cycle's first burst; the cap holds
    EXPECT_EQ(ps.particleCount(), 17);
    // The 0.5 s burst comes round again and would make 24, but only 3 of its 7 particles fit under
    // the cap.
    RunFor(0.5f);
    EXPECT_EQ(ps.particleCount(), 20);
}

TEST_F(ParticleSystemTest, PlayOnAwakeAndTheDrawItem) {
    Screen::SetSize(200, 200);
    RenderSystem::Install();
    GameObject& cam = GameObject::Create("cam");
    cam.AddComponent<Camera>().orthographicSize = 1.0f; // 100 pixels per unit
    cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
    GameObject& go = GameObject::Create("fx");
    go.transform().SetPosition({0.5f, 0.0f, 0.0f});
    auto& ps = go.AddComponent<ParticleSystem>();
    EXPECT_FALSE(ps.isPlaying()) << "settings made after AddComponent apply before it plays";
    RunFrames(1);
    EXPECT_TRUE(ps.isPlaying()) << "plays on awake by default, from its Start";
    // The first frame may already have emitted with the default settings. Clearing leaves just the
    // two particles emitted below, and Emit works although the system is stopped.
    ps.Stop(ParticleStopBehavior::StopEmittingAndClear);
    // Without speed the particles stay at the object's position through the frame that draws them,
    // so their pixel can be stated exactly.
    ps.startSpeed = 0.0f;
    ps.startSize = 0.2f;
    ps.shape = ParticleShape::Point;
    ps.texture = "spark";
    ps.Emit(2);
    RunFrames(1);
    ASSERT_EQ(DrawList::Items().size(), 1u);
    const DrawItem& item = DrawList::Items().front();
    EXPECT_EQ(item.kind, DrawKind::Particles);
    EXPECT_EQ(item.sprite, "spark");
    ASSERT_EQ(item.points.size(), 2u);
    // The object is 0.5 units right of the centre: 100 + 0.5 * 100 = 150. The size scales the same
    // way, 0.2 * 100 = 20 pixels.
    EXPECT_EQ(item.points[0], Vector2(150.0f, 100.0f)); // local space follows the object
    EXPECT_FLOAT_EQ(item.pointSizes[0], 20.0f);
}
