/*
 * Checks which stars count as reached, judged either by the running session's score or by the best
 * score saved for a level. The first test gives the two sources different star scores and
 * different points, so that reading the wrong one changes the answer, and then looks at the
 * components that display the result on activation. The second covers the display that picks a
 * sprite by the number of saved stars.
 */
#include "match/UI/ScoreStar.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"

#include "board/LevelDesign.h"
#include "match/UI/ScoreStarFromMemory.h"
#include "match/UI/StarImageActivator.h"
#include "match/UI/WidgetFixture.h"

#include <gtest/gtest.h>

namespace {

class ScoreStarTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeContent();
    }
    // The saved score is filed under a level number, so it is found only by code that asks for
    // that same number.
    static void Best(int level, int score) {
        User().UpdateLevelStatistic(level, [score](User::LevelStatistic& s) { s.bestScore = score; });
    }
};

TEST_F(ScoreStarTest, StarsComeFromTheSessionScoreOrFromTheSelectedLevelsBestScore) {
    // The session plays a copy with its own star scores; the selected level keeps 100/200/300.
    auto selected = Level({});
    // Must match the number given to Best below, or the selected level would have no saved score.
    selected->number = 4;
    LevelDesign::selected = selected;
    auto copy = Level({});
    copy->firstStarScore = 10;
    copy->secondStarScore = 20;
    copy->thirdStarScore = 30;
    // 25 points pass the copy's 10 and 20 but not its 30.
    Start(copy).AddScorePoint(25);
    // 150 passes the selected level's 100 but not its 200, so the second star is the one on which
    // the two sources disagree.
    Best(4, 150);
    const struct {
        StarType type;
        bool fromSession;
        bool fromMemory;
    } cases[] = {{StarType::First, true, true},
                 {StarType::Second, true, false},
                 {StarType::Third, false, false},
                 {StarType::None, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(ScoreStar::IsFilled(c.type, true), c.fromSession);
        EXPECT_EQ(ScoreStar::IsFilled(c.type, false), c.fromMemory);
    }

    // The displays show their objects and images when enabled.
    engine::GameObject& row = engine::GameObject::Create("Stars");
    row.SetActive(false);
    engine::GameObject& one = engine::GameObject::Create("One", row.transform());
    engine::GameObject& two = engine::GameObject::Create("Two", row.transform());
    engine::GameObject& three = engine::GameObject::Create("Three", row.transform());
    ScoreStar& stars = row.AddComponent<ScoreStar>();
    stars.star1 = &one;
    stars.star2 = &two;
    stars.star3 = &three;
    // Two stars appear, which matches the session's 25 points; the saved 150 would give only one.
    row.SetActive(true);
    EXPECT_TRUE(one.activeSelf());
    EXPECT_TRUE(two.activeSelf());
    EXPECT_FALSE(three.activeSelf());
    EXPECT_TRUE(stars.filled);

    engine::GameObject& imageObject = engine::GameObject::Create("Best");
    imageObject.SetActive(false);
    engine::Image& image = imageObject.AddComponent<engine::Image>();
    StarImageActivator& activator = imageObject.AddComponent<StarImageActivator>();
    activator.starType = StarType::Second;
    // Reads the saved score, so the second star's image is off; the session would have switched it
    // on.
    activator.fromCurrentScore = false;
    imageObject.SetActive(true);
    EXPECT_FALSE(image.enabled());

    // Without a session or a selected level nothing is reached.
    SessionInfo::SetCurrent(nullptr);
    // StarType::None counted as reached above, so its false results below come from the missing
    // session and level alone.
    LevelDesign::selected = nullptr;
    EXPECT_FALSE(ScoreStar::IsFilled(StarType::None, true));
    EXPECT_FALSE(ScoreStar::IsFilled(StarType::None, false));
}

TEST_F(ScoreStarTest, SavedStarsPickTheThreeStarSpriteFromABestScoreOfOne) {
    // Level 3 gets a best score of just 1, and that already counts as three stars.
    Best(3, 1);
    engine::GameObject& object = engine::GameObject::Create("Saved");
    object.SetActive(false);
    engine::Image& image = object.AddComponent<engine::Image>();
    engine::SpriteRenderer& renderer = object.AddComponent<engine::SpriteRenderer>();
    ScoreStarFromMemory& saved = object.AddComponent<ScoreStarFromMemory>();
    saved.image = &image;
    saved.srenderer = &renderer;
    saved.oneStar = "one";
    saved.twoStar = "two";
    saved.threeStar = "three";
    saved.level = 3;
    object.SetActive(true);
    EXPECT_EQ(ScoreStarFromMemory::HowManyStars(3), 3);
    EXPECT_EQ(image.sprite(), "three");
    EXPECT_EQ(renderer.sprite, "three");
    EXPECT_TRUE(image.enabled());

    saved.level = 4; // never played
    // The object is already active, so the new level number is applied by calling for a redraw.
    saved.Resresh();
    // The sprite is cleared and both renderers are switched off, so nothing of the former three
    // stars stays visible.
    EXPECT_EQ(image.sprite(), "");
    EXPECT_FALSE(image.enabled());
    EXPECT_FALSE(renderer.enabled());
}

} // namespace
