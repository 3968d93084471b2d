/*
 * Covers the score bar with its notches and stars, all of which take their numbers from the
 * current session and its level's star scores. A notch is placed once, on activation, so a session
 * must be started before it is built. The bar is updated by frames instead: points are added,
 * frames run, and then the fill or the announced stars are read. A reached star is announced
 * through a static event, to which the bar stars respond by showing their image.
 */
#include "match/UI/ScoreBar.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "match/UI/ScoreBarNotch.h"
#include "match/UI/ScoreBarStar.h"
#include "match/UI/WidgetFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ScoreBarTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeContent();
    }

    // A session whose level has these star scores.
    SessionInfo& Play(int first, int second, int third) {
        auto level = Level({});
        level->firstStarScore = first;
        level->secondStarScore = second;
        level->thirdStarScore = third;
        return Start(level);
    }

    // A notch of `star` inside a 200-unit-wide bar.
    static engine::RectTransform& Notch(StarType star) {
        engine::GameObject& bar = engine::GameObject::Create("Bar");
        bar.AddComponent<engine::RectTransform>().SetSizeDelta({200.0f, 200.0f});
        engine::GameObject& object = engine::GameObject::Create("Notch", bar.transform());
        object.SetActive(false);
        engine::RectTransform& rect = object.AddComponent<engine::RectTransform>();
        // The star is chosen while the object is inactive, because activation is what computes the
        // position.
        object.AddComponent<ScoreBarNotch>().star = star;
        object.SetActive(true);
        return rect;
    }
};

TEST_F(ScoreBarTest, NotchesStandClockwiseFromTheTopAtTheirStarScores) {
    // The share score / third is a clockwise turn from the top, at a distance of 95 for a width of
    // 200: x = 95 sin, y = 95 cos. For 250 of 1000 that is 90 degrees, hence (95, 0).
    const struct {
        int score;
        int third;
        float x;
        float y;
    } cases[] = {
        {500, 1000, 0.0f, -95.0f},                        // the second star at half the third: the bottom
        {250, 1000, 95.0f, 0.0f},                         // a quarter: the right
        {1000, 1000, 0.0f, 95.0f},                        // the third star: back at the top
        {0, 1000, 0.0f, 95.0f},    {500, 0, 0.0f, 95.0f}, // no third-star score: at the top
        {500, -10, 0.0f, 95.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " of " << c.third);
        const engine::Vector2 at = ScoreBarNotch::Position(c.score, c.third, 200.0f);
        // Sine and cosine of a rounded angle seldom give an exact 0, hence the tolerance.
        EXPECT_NEAR(at.x, c.x, 1e-3f);
        EXPECT_NEAR(at.y, c.y, 1e-3f);
    }

    // The second star's 500 is half of the third's 1000, so the notch built next belongs at the
    // bottom.
    Play(100, 500, 1000);
    const engine::Vector2 second = Notch(StarType::Second).anchoredPosition();
    EXPECT_NEAR(second.x, 0.0f, 1e-3f);
    EXPECT_NEAR(second.y, -95.0f, 1e-3f);
    Play(0, 0, 0);
    const engine::Vector2 top = Notch(StarType::Second).anchoredPosition();
    EXPECT_NEAR(top.y, 95.0f, 1e-3f);
}

TEST_F(ScoreBarTest, FillFollowsTheScoreAndIsFullWithoutAThirdStarScore) {
    engine::GameObject& object = engine::GameObject::Create("Bar");
    engine::Image& image = object.AddComponent<engine::Image>();
    image.SetType(engine::ImageType::Filled);
    object.AddComponent<ScoreBar>();
    RunFrames(1);
    EXPECT_EQ(image.fillAmount(), 0.0f); // no session: nothing shown

    SessionInfo& session = Play(100, 200, 400);
    // 100 of the third star's 400 gives 0.25; the 500 added later make 600 of 400, which is held
    // at 1.
    session.AddScorePoint(100);
    RunFrames(1);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.25f);
    session.AddScorePoint(500);
    RunFrames(1);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);

    // A new session with no points: the bar is full only because there is no third-star score to
    // divide by.
    Play(0, 0, 0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
    EXPECT_EQ(ScoreBar::Fill(0, 0), 1.0f);
}

TEST_F(ScoreBarTest, EachNewStarIsAnnouncedOnceAndPlaysItsBarStar) {
    SessionInfo& session = Play(100, 200, 300);
    std::vector<StarType> announced;
    ScoreBar::onStarGet.Add([&announced](StarType star) { announced.push_back(star); });
    engine::GameObject& barObject = engine::GameObject::Create("Bar");
    barObject.AddComponent<engine::Image>();
    barObject.AddComponent<ScoreBar>();

    engine::GameObject& starObject = engine::GameObject::Create("Star2", barObject.transform());
    starObject.SetActive(false);
    engine::Image& starImage = starObject.AddComponent<engine::Image>();
    starObject.AddComponent<ScoreBarStar>().starType = StarType::Second;
    starObject.SetActive(true);
    EXPECT_FALSE(starImage.enabled()); // not reached yet

    // 150 passes only the first star's 100. The next 100 points make 250, which passes the second
    // star's 200 but not the third's 300. Running two frames after each gain gives the bar a
    // chance to repeat an announcement, which the exact list below would reveal.
    session.AddScorePoint(150);
    RunFrames(2);
    session.AddScorePoint(100);
    RunFrames(2);
    EXPECT_EQ(announced, (std::vector<StarType>{StarType::First, StarType::Second}));
    EXPECT_TRUE(starImage.enabled());

    // A destroyed bar star is not called: its image (kept alive here) stays as it is.
    engine::GameObject& goneObject = engine::GameObject::Create("Star3");
    // The image is placed on another object, so it survives the bar star and would show a call
    // made to it after its end.
    engine::GameObject& kept = engine::GameObject::Create("KeptImage");
    engine::Image& keptImage = kept.AddComponent<engine::Image>();
    goneObject.SetActive(false);
    ScoreBarStar& gone = goneObject.AddComponent<ScoreBarStar>();
    gone.starType = StarType::Third;
    gone.image = &keptImage;
    goneObject.SetActive(true);
    ASSERT_FALSE(keptImage.enabled());
    engine::Destroy(goneObject);
    RunFrames(1);
    // The total of 350 passes 300, so the third star is announced. That makes the disabled image
    // meaningful: the event did fire, and the destroyed star did not respond.
    session.AddScorePoint(100);
    RunFrames(2);
    EXPECT_EQ(announced.back(), StarType::Third);
    EXPECT_FALSE(keptImage.enabled());
}

} // namespace
