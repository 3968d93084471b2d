#include "board/Items/FallingBody.h"

#include "engine/runtime/Time.h"

#include "board/BoardFixture.h"
#include "board/Items/IChip.h"
#include "board/TestPieces.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Tavrik::GameCore::int2;

namespace {

// A live object that only stands in the gravity lockers.
class TestLocker : public ILiveContent {
    ENGINE_OBJECT(TestLocker, ILiveContent)
};

} // namespace

ENGINE_REGISTER(TestLocker) {}

class FallingBodyTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        MakeCells({"#", "#", "#", "#"});
        Slot::InitializeAll();
    }

    std::vector<std::string> Landings() const {
        std::vector<std::string> landings;
        for (const std::string& line : Journal())
            if (line.find(":OnLand@") != std::string::npos)
                landings.push_back(line);
        return landings;
    }
};

TEST_F(FallingBodyTest, AColumnFallsAsATrainAndEachChipLandsOnce) {
    // The mode does not hold chips back once they are off centre: they fall in `Wait` too.
    session.mode = PlayingMode::Wait;
    TestChip& low = Put<TestChip>(At({0, 1}), "Low");
    TestChip& mid = Put<TestChip>(At({0, 2}), "Mid");
    TestChip& high = Put<TestChip>(At({0, 3}), "High");

    RunFrames(3);
    // All three were handed on in one frame and are still on their way.
    EXPECT_EQ(low.slot.Get(), &At({0, 0}));
    EXPECT_EQ(mid.slot.Get(), &At({0, 1}));
    EXPECT_EQ(high.slot.Get(), &At({0, 2}));
    EXPECT_TRUE(low.falling || low.transform().localPosition().y > 0.0f);
    EXPECT_TRUE(Landings().empty());

    RunFrames(120);
    for (const TestChip* chip : {&low, &mid, &high}) {
        SCOPED_TRACE(chip->gameObject().GetName());
        EXPECT_EQ(chip->lands, 1);
        EXPECT_EQ(chip->transform().localPosition(), (engine::Vector3{0.0f, 0.0f, 0.0f}));
        EXPECT_FALSE(chip->falling);
        EXPECT_EQ(chip->velocity, 0.0f);
    }
    const std::vector<std::string> landings = Landings();
    ASSERT_EQ(landings.size(), 3u);
    const auto frameOf = [](const std::string& line) { return line.substr(line.find('@')); };
    EXPECT_EQ(frameOf(landings[0]), frameOf(landings[2])) << "a train lands together";
    EXPECT_EQ(At({0, 3}).chip(), nullptr);
}

TEST_F(FallingBodyTest, GravityLockersFreezeHandOversButNotFlights) {
    TestChip& chip = Put<TestChip>(At({0, 3}), "Chip");
    RunFrames(3);
    ASSERT_EQ(chip.slot.Get(), &At({0, 2})) << "handed on once and flying";

    TestLocker& locker = engine::GameObject::Create("Locker").AddComponent<TestLocker>();
    ISlotContent::gravityLockers.emplace_back(locker);
    RunFrames(120);
    EXPECT_EQ(chip.slot.Get(), &At({0, 2}));
    EXPECT_EQ(chip.transform().localPosition(), (engine::Vector3{0.0f, 0.0f, 0.0f})) << "the flight ended in its cell";
    EXPECT_EQ(chip.lands, 1);

    engine::DestroyImmediate(locker.gameObject());
    RunFrames(120);
    EXPECT_EQ(chip.slot.Get(), &At({0, 0})) << "a destroyed locker holds nothing";
    EXPECT_EQ(chip.lands, 2);
}

TEST_F(FallingBodyTest, NothingMovesWhileTheSessionIsNotPlaying) {
    session.playing = false;
    TestChip& chip = Put<TestChip>(At({0, 3}), "Chip");
    RunFrames(30);
    EXPECT_EQ(chip.slot.Get(), &At({0, 3}));
}

TEST_F(FallingBodyTest, ExplosionsPushByDistanceAndPushesAreCapped) {
    TestChip& near = Put<TestChip>(At({0, 0}), "Near");
    TestChip& edge = Put<TestChip>(At({0, 3}), "Edge");
    const engine::Vector3 nearAt = near.transform().position();
    // Radius two cells from a point one cell spacing below the near chip.
    const engine::Vector3 center = nearAt - engine::Vector3{0.0f, kOffset, 0.0f};
    IChip::Explode(center, 2.0f * kOffset, 1.0f);
    // Distance one cell spacing of a radius of two: a quarter of the distance vector.
    EXPECT_NEAR(near.impuls.y, kOffset * 0.25f, 1e-6f);
    EXPECT_EQ(edge.impuls, (engine::Vector3{0.0f, 0.0f, 0.0f})) << "beyond the radius";

    near.impuls = {0.0f, 0.0f, 0.0f};
    // Nothing lies within no radius: a zero radius would otherwise divide by zero.
    IChip::Explode(nearAt, 0.0f, 1.0f);
    IChip::Explode(center, 2.0f * kOffset, std::nanf(""));
    EXPECT_EQ(near.impuls, (engine::Vector3{0.0f, 0.0f, 0.0f}));
    RunFrames(2);
    near.impuls = {10.0f, 0.0f, 0.0f};
    const float x = near.transform().position().x;
    RunFrames(1);
    // Cut to 6, moved by 6 * dt, then pulled back by the offset * dt.
    const float dt = 1.0f / 60.0f;
    EXPECT_NEAR(near.transform().position().x - x, 6.0f * dt * (1.0f - dt), 1e-4f);
}
