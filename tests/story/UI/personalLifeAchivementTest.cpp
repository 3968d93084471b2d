/*
 * Checks that a sticker moves towards its target by speed times frame time and comes to rest
 * exactly on it.
 */
#include "story/UI/personalLifeAchivement.h"

#include "engine/runtime/Runtime.h"

#include "story/StoryFixture.h"

namespace {

class personalLifeAchivementTest : public StoryTest {};

TEST_F(personalLifeAchivementTest, SlidesToItsTargetAtItsSpeedOnTheFlat) {
    engine::GameObject& target = engine::GameObject::Create("Place");
    target.transform().SetPosition({100.0f, 0.0f, 5.0f});
    engine::GameObject& sticker = engine::GameObject::Create("Sticker");
    sticker.transform().SetPosition({0.0f, 0.0f, 3.0f});
    auto& mover = sticker.AddComponent<personalLifeAchivement>();
    mover.target = engine::Ref<engine::GameObject>(target);
    mover.speed = 600.0f; // 10 units per frame

    // The z values start at 3 and 5, yet the sticker is at 0 after one frame.
    RunFrames(1);
    EXPECT_NEAR(sticker.transform().position().x, 10.0f, 1e-3f);
    EXPECT_EQ(sticker.transform().position().z, 0.0f);
    // The way of 100 units takes 10 frames, so these 21 in all would expose an overshoot.
    RunFrames(20);
    EXPECT_EQ(sticker.transform().position(), engine::Vector3(100.0f, 0.0f, 0.0f)); // no overshoot
}

} // namespace
