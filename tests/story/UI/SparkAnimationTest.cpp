/*
 * Follows one flight of a spark: MoveStar puts a copy of the object under the target, the copy
 * closes in on it frame by frame, and at the end the copy is destroyed and PlayAnim drops. The
 * target has to be set before MoveStar, and the movement needs frames to run.
 */
#include "story/UI/SparkAnimation.h"

#include "engine/runtime/Runtime.h"

#include "story/StoryFixture.h"

namespace {

class SparkAnimationTest : public StoryTest {};

TEST_F(SparkAnimationTest, ACopyFliesToTheTargetAndGoesAway) {
    engine::GameObject& canvas = engine::GameObject::Create("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& target = MakePanel("Coins", canvas.transform(), true);
    target.GetComponent<engine::RectTransform>()->SetAnchoredPosition({300.0f, 800.0f});
    engine::GameObject& row = MakePanel("Spark", canvas.transform(), true);
    row.GetComponent<engine::RectTransform>()->SetAnchoredPosition({-200.0f, -300.0f});
    SparkAnimation& spark = row.AddComponent<SparkAnimation>();
    EXPECT_FALSE(spark.PlayAnim);

    spark.MoveStar(true, nullptr); // no target: nothing flies
    EXPECT_FALSE(spark.PlayAnim);

    spark.target = engine::Ref<engine::RectTransform>(target.GetComponent<engine::RectTransform>());
    spark.MoveStar(true, nullptr);
    ASSERT_TRUE(spark.PlayAnim);
    engine::GameObject* copy = spark.cloneObj.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &target.transform());
    EXPECT_EQ(copy->GetComponent<SparkAnimation>(), nullptr); // the copy starts no flights
    EXPECT_EQ(spark.canvas.Get(), &canvas);
    // The copy is a child of the target, so its anchored position measures the way still to go.
    // The two objects were placed 500 apart across and 1100 apart in height.
    const float start = glm::length(copy->GetComponent<engine::RectTransform>()->anchoredPosition());
    EXPECT_GT(start, 100.0f);

    RunFrames(5);
    ASSERT_TRUE(spark.cloneObj.IsValid());
    EXPECT_LT(glm::length(spark.cloneObj->GetComponent<engine::RectTransform>()->anchoredPosition()), start);

    RunFrames(120);
    // An invalid reference shows that the copy was destroyed and not merely hidden.
    EXPECT_FALSE(spark.cloneObj.IsValid());
    EXPECT_FALSE(spark.PlayAnim);
}

} // namespace
