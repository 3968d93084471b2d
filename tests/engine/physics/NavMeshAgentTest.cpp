/*
 * Walks agents through simulated frames and checks where they are, how fast they move and whether
 * they still hold a path. A test builds a walker with Agent, gives it a destination, advances time
 * with RunFrames and then reads position, velocity, remainingDistance and hasPath. Expected values
 * follow from frames of 1/60 second, so a change of frame length would shift nearly all the
 * numbers. Most walks use the Instant acceleration to make distance exactly proportional to
 * frames; the acceleration test uses a slow ramp instead.
 */
#include "engine/physics/NavMeshAgent.h"

#include "engine/data/Instantiate.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <glm/geometric.hpp>
#include <glm/gtc/epsilon.hpp>

#include <cmath>
#include <limits>
#include <string>

using namespace engine;

namespace {

// Agents are built straight on the floor with no baked mesh set up here, so SetDestination is
// expected to give a straight path at once.
class NavMeshAgentTest : public EngineTest {
protected:
    // The object is positioned before the component is added, so the agent starts where the object
    // stands. The returned reference belongs to the game object and dangles once that object is
    // destroyed.
    static NavMeshAgent& Agent(const Vector3& position, float speed, float acceleration) {
        GameObject& go = GameObject::Create("walker");
        go.transform().SetPosition(position);
        auto& agent = go.AddComponent<NavMeshAgent>();
        agent.speed = speed;
        agent.acceleration = acceleration;
        return agent;
    }

    // Runs frames until the agent is within its stopping distance; returns how many it took.
    int FramesToArrive(NavMeshAgent& agent, int limit) {
        // The distance is checked only after a frame has run, so the smallest result is 1, even
        // for an agent already in range. Arriving at the destination itself drops the path, but
        // remainingDistance then reads 0, which still passes the test with a stopping distance of
        // 0.
        for (int frame = 1; frame <= limit; ++frame) {
            RunFrames(1);
            if (agent.remainingDistance() <= agent.stoppingDistance)
                return frame;
        }
        // No arrival within the limit gives -1, which can't match an expected frame count.
        return -1;
    }
};

// Compares component by component, each difference having to be below eps; it isn't a limit on the
// distance between the points.
bool Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

// Reaches full speed in its first frame, so each frame covers speed / 60.
constexpr float Instant = 1000.0f;

} // namespace

// Arrival is counted frame by frame, then ten more frames prove that the agent doesn't creep on.
TEST_F(NavMeshAgentTest, ReachesItsStoppingDistanceInTheExpectedFrameAndStops) {
    struct Case {
        const char* what;
        Vector3 from, to;
        float speed, stoppingDistance;
        int frames; // ceil((floor distance - stopping distance) / (speed / 60))
    };
    // The distances are picked to end half a frame's step past a whole number, so rounding can't
    // tip the count. In the first case a step is 6 / 60 = 0.1 and (10.05 - 0.5) / 0.1 = 95.5,
    // giving 96 frames. The second walks 5.025 in steps of 0.05, so 100.5 becomes 101.
    const Case cases[] = {
        {"stops short of the destination", {0.0f, 0.0f, 0.0f}, {10.05f, 0.0f, 0.0f}, 6.0f, 0.5f, 96},
        {"diagonal, to the destination itself", {1.0f, 0.0f, 1.0f}, {4.015f, 0.0f, 5.02f}, 3.0f, 0.0f, 101},
        {"a destination above the floor", {0.0f, 1.0f, 0.0f}, {0.0f, 5.0f, -2.0125f}, 1.5f, 0.0f, 81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent& agent = Agent(c.from, c.speed, Instant);
        // Slowing down ahead of the goal would add frames and break the constant-speed formula.
        agent.autoBraking = false;
        agent.stoppingDistance = c.stoppingDistance;
        ASSERT_TRUE(agent.SetDestination(c.to));
        EXPECT_TRUE(agent.hasPath());
        EXPECT_FALSE(agent.pathPending());
        // The height difference is left out: the third case has a destination 4 units up but only
        // 2.0125 to walk.
        EXPECT_NEAR(agent.remainingDistance(), glm::length(Vector3(c.to.x - c.from.x, 0.0f, c.to.z - c.from.z)), 1e-5f);
        EXPECT_TRUE(Near(agent.steeringTarget(), {c.to.x, c.from.y, c.to.z}));

        EXPECT_EQ(FramesToArrive(agent, 1000), c.frames);
        const Vector3 arrived = agent.transform().position();
        RunFrames(10);
        // Exact equality is intended: even a tiny drift after arrival must fail.
        EXPECT_EQ(agent.transform().position(), arrived); // brakes at once and stays
        EXPECT_EQ(agent.velocity(), Vec3::Zero());
        EXPECT_EQ(arrived.y, c.from.y); // walks on the floor at its own height
        EXPECT_LE(agent.remainingDistance(), c.stoppingDistance);
        // Only reaching the destination itself ends the path.
        EXPECT_EQ(agent.hasPath(), c.stoppingDistance > 0.0f);
        if (!agent.hasPath()) {
            EXPECT_TRUE(Near(arrived, {c.to.x, c.from.y, c.to.z}));
            EXPECT_EQ(agent.remainingDistance(), 0.0f);
        }
        // Destruction takes effect during the next frame, so one is run to clear this walker
        // before the next case.
        Destroy(agent.gameObject());
        RunFrames(1);
    }
}

TEST_F(NavMeshAgentTest, AccelerationAndAutoBrakingShapeTheWalk) {
    // 10 units at top speed 2 with acceleration 4: 0.5 s to speed up, 4.5 s of cruise, 0.5 s
    // to brake: 5.5 s, 330 frames.
    NavMeshAgent& braking = Agent({0.0f, 0.0f, 0.0f}, 2.0f, 4.0f);
    braking.SetDestination({0.0f, 0.0f, 10.0f});
    float topSpeed = 0.0f;
    float lastSpeed = 0.0f;
    int frames = 0;
    // The frame cap keeps a walker that never arrives from hanging the test.
    while (braking.hasPath() && frames < 1000) {
        // Sampled before the frame runs, so after the loop it holds the speed going into the last
        // frame rather than the speed after arrival.
        lastSpeed = glm::length(braking.velocity());
        RunFrames(1);
        ++frames;
        topSpeed = std::fmax(topSpeed, glm::length(braking.velocity()));
    }
    EXPECT_NEAR(frames, 330, 2);
    EXPECT_NEAR(topSpeed, 2.0f, 1e-5f);
    // Braking removes 4 / 60 = 0.067 per frame, so 0.2 allows three frames' worth, while arriving
    // at full speed would leave 2.
    EXPECT_LT(lastSpeed, 0.2f); // braked smoothly: about two frames of braking left
    EXPECT_TRUE(Near(braking.transform().position(), {0.0f, 0.0f, 10.0f}));

    // Without braking it runs into its stopping distance at full speed and then needs
    // speed^2 / (2 acceleration) = 0.5 units to come to rest.
    NavMeshAgent& coasting = Agent({20.0f, 0.0f, 0.0f}, 2.0f, 4.0f);
    coasting.autoBraking = false;
    coasting.stoppingDistance = 1.0f;
    coasting.SetDestination({20.0f, 0.0f, 10.0f});
    // Speeding up takes 0.5 s, cruising to the stopping distance 4.25 s and braking 0.5 s, about
    // 315 frames, so 400 leaves time to come to rest.
    RunFrames(400);
    EXPECT_EQ(coasting.velocity(), Vec3::Zero());
    EXPECT_TRUE(coasting.hasPath());
    // It starts braking 1 unit out and uses up 0.5, which leaves 0.5. The tolerance covers the
    // frame in which the stopping distance is crossed.
    EXPECT_NEAR(coasting.remainingDistance(), 0.5f, 0.05f);
}

// Stopping is a pause: the path and its remaining distance survive, and clearing the flag resumes
// the walk without a new SetDestination.
TEST_F(NavMeshAgentTest, IsStoppedHaltsTheAgentOnItsPath) {
    NavMeshAgent& agent = Agent({0.0f, 0.0f, 0.0f}, 3.0f, Instant);
    agent.SetDestination({10.0f, 0.0f, 0.0f});
    RunFrames(30);
    EXPECT_NEAR(agent.transform().position().x, 1.5f, 1e-4f);

    agent.isStopped = true;
    RunFrames(1); // brakes within the frame at this acceleration
    const Vector3 halted = agent.transform().position();
    RunFrames(30);
    EXPECT_EQ(agent.transform().position(), halted);
    EXPECT_EQ(agent.velocity(), Vec3::Zero());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), 10.0f - halted.x, 1e-5f);

    agent.isStopped = false;
    // About 8.5 units are left at 0.05 a frame, 170 frames, so 200 is enough to arrive.
    RunFrames(200);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(Near(agent.transform().position(), {10.0f, 0.0f, 0.0f}));
}

// Two walkers head along +x from the default facing of +z; only the one with updateRotation left
// on may turn.
TEST_F(NavMeshAgentTest, TurnsTowardItsMotionAtAngularSpeed) {
    NavMeshAgent& agent = Agent({0.0f, 0.0f, 0.0f}, 1.0f, Instant);
    agent.angularSpeed = 90.0f; // 1.5 degrees a frame
    agent.SetDestination({10.0f, 0.0f, 0.0f});
    NavMeshAgent& fixed = Agent({0.0f, 0.0f, 5.0f}, 1.0f, Instant);
    fixed.updateRotation = false;
    fixed.SetDestination({10.0f, 0.0f, 5.0f});

    RunFrames(30);
    EXPECT_NEAR(agent.transform().eulerAngles().y, 45.0f, 0.01f);
    // Forty more frames would add 60 degrees and reach 105, so this also checks that the turn ends
    // at 90 instead of overshooting.
    RunFrames(40);
    EXPECT_TRUE(Near(agent.transform().forward(), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(fixed.transform().forward(), {0.0f, 0.0f, 1.0f}));
}

// With position updates off, the agent's simulated position and the object's transform part ways,
// and remainingDistance follows the simulated one.
TEST_F(NavMeshAgentTest, WithoutUpdatePositionTheObjectIsLeftToTheGame) {
    NavMeshAgent& agent = Agent({0.0f, 0.0f, 0.0f}, 1.0f, Instant);
    agent.SetUpdatePosition(false);
    agent.SetDestination({5.0f, 0.0f, 0.0f});
    RunFrames(60);
    EXPECT_NEAR(agent.nextPosition().x, 1.0f, 1e-4f);
    EXPECT_EQ(agent.transform().position(), Vec3::Zero());
    EXPECT_NEAR(agent.remainingDistance(), 4.0f, 1e-4f);

    // The game pulls the simulation back toward the figure, as root motion does.
    agent.SetNextPosition({0.5f, 0.0f, 0.0f});
    EXPECT_EQ(agent.transform().position(), Vec3::Zero());
    EXPECT_NEAR(agent.remainingDistance(), 4.5f, 1e-5f);

    agent.SetUpdatePosition(true); // the object jumps to the agent
    EXPECT_TRUE(Near(agent.transform().position(), {0.5f, 0.0f, 0.0f}));

    // Now moving the object moves the agent.
    agent.transform().SetPosition({3.0f, 0.0f, 0.0f});
    // No frame runs between the move and this check: the new distance, 5 - 3 = 2, must show at
    // once.
    EXPECT_NEAR(agent.remainingDistance(), 2.0f, 1e-5f);
    RunFrames(60);
    EXPECT_NEAR(agent.transform().position().x, 4.0f, 1e-4f);
}

// Goes through the ways an agent loses its path: disabling, deactivation, Warp and ResetPath.
TEST_F(NavMeshAgentTest, PathStateFollowsEnablingWarpAndReset) {
    NavMeshAgent& agent = Agent({1.0f, 0.0f, 1.0f}, 2.0f, Instant);
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({5.0f, 0.0f, 5.0f}));
    EXPECT_TRUE(
        log.Contains("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
    EXPECT_FALSE(agent.hasPath());
    // Infinity marks an agent that is off the mesh; one on the mesh without a path reads 0, as
    // checked further down.
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(agent.Warp({9.0f, 0.0f, 9.0f}));
    RunFrames(5);
    EXPECT_EQ(agent.transform().position(), Vector3(1.0f, 0.0f, 1.0f));

    // Enabling places the agent where its object stands.
    agent.transform().SetPosition({2.0f, 0.0f, 2.0f});
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_EQ(agent.remainingDistance(), 0.0f); // no path: nothing left to walk
    EXPECT_EQ(agent.destination(), Vector3(2.0f, 0.0f, 2.0f));
    ASSERT_TRUE(agent.SetDestination({2.0f, 0.0f, 12.0f}));
    EXPECT_EQ(agent.destination(), Vector3(2.0f, 0.0f, 12.0f));
    RunFrames(30);
    // Thirty frames at speed 2 cover 1 unit, from z = 2 to z = 3.
    EXPECT_NEAR(agent.transform().position().z, 3.0f, 1e-4f);

    // Deactivation drops the path.
    agent.gameObject().SetActive(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    agent.gameObject().SetActive(true);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.velocity(), Vec3::Zero());

    // A fresh path is set first so that the later hasPath check shows Warp dropping it.
    ASSERT_TRUE(agent.SetDestination({2.0f, 0.0f, 12.0f}));
    EXPECT_TRUE(agent.Warp({-4.0f, 0.0f, 0.0f}));
    EXPECT_EQ(agent.transform().position(), Vector3(-4.0f, 0.0f, 0.0f));
    EXPECT_FALSE(agent.hasPath());

    ASSERT_TRUE(agent.SetDestination({-4.0f, 0.0f, 10.0f}));
    RunFrames(30);
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    const Vector3 reset = agent.transform().position();
    RunFrames(5);
    EXPECT_EQ(agent.transform().position(), reset); // braked where it was
}

// The original is given a path before copying, so a copy that carried over walking state would be
// caught.
TEST_F(NavMeshAgentTest, CopiesTakeTheAuthoredSettingsButNotThePath) {
    NavMeshAgent& original = Agent({0.0f, 0.0f, 0.0f}, 1.25f, 3.0f);
    original.angularSpeed = 45.0f;
    original.stoppingDistance = 0.3f;
    original.radius = 0.26f;
    original.autoBraking = false;
    original.SetDestination({5.0f, 0.0f, 0.0f});

    NavMeshAgent& copy = *Instantiate(original.gameObject()).GetComponent<NavMeshAgent>();
    EXPECT_EQ(copy.speed, 1.25f);
    EXPECT_EQ(copy.acceleration, 3.0f);
    EXPECT_EQ(copy.angularSpeed, 45.0f);
    EXPECT_EQ(copy.stoppingDistance, 0.3f);
    EXPECT_EQ(copy.radius, 0.26f);
    EXPECT_FALSE(copy.autoBraking);
    EXPECT_TRUE(copy.isOnNavMesh());
    EXPECT_FALSE(copy.hasPath());
}
