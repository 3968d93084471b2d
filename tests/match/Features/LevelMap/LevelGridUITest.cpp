/*
 * Checks a paged grid of level buttons against a fresh user profile. SetUp builds the button
 * template and the grid in code, Pass writes a best score into the profile, and Setup or a page
 * change fills the buttons, whose levels, locks, stars and titles are then compared. The grid also
 * reads the profile again on every frame, so a test may change the profile after Setup and see the
 * result one frame later.
 */
#include "match/Features/LevelMap/LevelGridUI.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "match/Features/LevelMap/LevelButton.h"
#include "profile/Profile/CurrentUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A grid over a code-made button template (button, lock image, number and star labels) and a
// fresh profile.
class LevelGridUITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CurrentUser::SetMain(CurrentUser::Create());
        engine::GameObject& source = engine::GameObject::Create("LevelButton");
        // The template is inactive and serves only as the source of the buttons; the helpers below
        // look at the grid's own buttons and count the active ones.
        source.SetActive(false);
        auto& button = source.AddComponent<LevelButton>();
        button.UiButton = &source.AddComponent<engine::Button>();
        engine::GameObject& lock = engine::GameObject::Create("Lock");
        lock.transform().SetParent(&source.transform());
        button._lockimg = &lock.AddComponent<engine::Image>();
        engine::GameObject& number = engine::GameObject::Create("Number");
        number.transform().SetParent(&source.transform());
        button.levelNumberUI = &number.AddComponent<engine::Text>();
        engine::GameObject& stars = engine::GameObject::Create("Stars");
        stars.transform().SetParent(&source.transform());
        button.stars = &stars.AddComponent<engine::Text>();

        engine::GameObject& object = engine::GameObject::Create("Grid");
        grid = &object.AddComponent<LevelGridUI>();
        grid->LevelButtonUI = &source;
        grid->content = &engine::GameObject::Create("Content").transform();
        grid->LevelTitle = &engine::GameObject::Create("Title").AddComponent<engine::Text>();
    }

    static void Pass(int level, int score) {
        // Any score above zero makes a level passed in these tests; the amount does not matter.
        CurrentUser::main()->UpdateLevelStatistic(level, [score](User::LevelStatistic& s) { s.bestScore = score; });
    }

    // The levels of the shown buttons that are unlocked.
    std::vector<int> Unlocked() const {
        std::vector<int> levels;
        for (const engine::Ref<LevelButton>& ref : grid->levelButtons)
            if (ref && ref->gameObject().activeSelf() && ref->IsUnlocked())
                levels.push_back(ref->level);
        return levels;
    }
    int Shown() const {
        int shown = 0;
        // A short last page leaves spare buttons in the list but switched off, so the size of the
        // list would count too many.
        for (const engine::Ref<LevelButton>& ref : grid->levelButtons)
            shown += ref && ref->gameObject().activeSelf() ? 1 : 0;
        return shown;
    }

    LevelGridUI* grid = nullptr;
};

// Pages are rounded up: 250 levels at 100 a page give 3, the last with 50. With fewer levels than
// a page holds, the page size itself shrinks, so 30 levels give one page of 30.
TEST_F(LevelGridUITest, PagesCoverEveryLevelAndWrapBothWays) {
    const struct {
        int levels;
        int pageSize;
        int pages;
        const char* firstTitle;
        int lastPageShown;
    } cases[] = {{1000, 100, 10, "1-100", 100}, {250, 100, 3, "1-100", 50}, {30, 30, 1, "1-30", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        // Setup may have lowered the page size in an earlier case, so each case sets it again.
        grid->pageSize = 100;
        // A new parent for each case, so that childCount counts only the buttons of this Setup.
        grid->content = &engine::GameObject::Create("Content").transform();
        grid->Setup(c.levels);
        EXPECT_EQ(grid->pageSize, c.pageSize);
        EXPECT_EQ(grid->pages(), c.pages);
        EXPECT_EQ(grid->LevelTitle->text(), c.firstTitle);
        EXPECT_EQ(grid->content->childCount(), c.pageSize);
        // One step back from page 1 wraps to the last page, and the step forward below wraps to
        // page 1 again.
        grid->OnPrevious();
        EXPECT_EQ(grid->pageNo, c.pages);
        EXPECT_EQ(Shown(), c.lastPageShown);
        // The page before ends at pageSize * (pages - 1): for 250 levels that is 200, so the last
        // page begins with level 201.
        EXPECT_EQ(grid->levelButtons.front()->level, c.pageSize * (c.pages - 1) + 1);
        grid->OnNext();
        EXPECT_EQ(grid->pageNo, 1);
        EXPECT_EQ(Shown(), c.pageSize);
    }
}

TEST_F(LevelGridUITest, NoLevelsGiveAnEmptyGridThatDoesNotPage) {
    grid->Setup(0);
    EXPECT_EQ(grid->pages(), 0);
    EXPECT_TRUE(grid->levelButtons.empty());
    EXPECT_EQ(grid->LevelTitle->text(), "");
    grid->OnNext();
    grid->OnPrevious();
    // With no pages there is nothing to wrap to, and the page number stays at 1 instead of
    // dropping to 0.
    EXPECT_EQ(grid->pageNo, 1);
}

TEST_F(LevelGridUITest, PassedLevelsAndTheNextOneAreOpen) {
    for (int level = 1; level <= 4; ++level)
        Pass(level, 100 * level);
    grid->Setup(1000);
    EXPECT_EQ(Unlocked(), (std::vector<int>{1, 2, 3, 4, 5}));
    // The list starts at level 1, so index 4 is level 5, the first one not yet passed.
    const LevelButton& fifth = *grid->levelButtons[4];
    EXPECT_TRUE(fifth.UiButton->interactable());
    EXPECT_FALSE(fifth._lockimg->gameObject().activeSelf());
    const LevelButton& sixth = *grid->levelButtons[5];
    EXPECT_FALSE(sixth.UiButton->interactable());
    EXPECT_TRUE(sixth._lockimg->gameObject().activeSelf());
    EXPECT_EQ(sixth.levelNumberUI->text(), "6");
}

TEST_F(LevelGridUITest, TheProfilesCurrentLevelIsOpenOnALaterPage) {
    for (int level = 1; level <= 150; ++level)
        Pass(level, 1);
    grid->Setup(1000);
    grid->OnNext();
    const std::vector<int> open = Unlocked();
    // The second page holds levels 101 to 200. Of these, 101 to 150 are passed and 151 is next,
    // which makes 51.
    ASSERT_EQ(open.size(), 51u);
    EXPECT_EQ(open.front(), 101);
    EXPECT_EQ(open.back(), 151);
}

TEST_F(LevelGridUITest, ABestScoreOfOneGivesThreeStars) {
    Pass(2, 1);
    grid->Setup(30);
    EXPECT_EQ(LevelButton::HowManyStars(2), 3);
    EXPECT_EQ(LevelButton::HowManyStars(3), 0);
    EXPECT_EQ(grid->levelButtons[1]->stars->text(), "***");
    EXPECT_EQ(grid->levelButtons[2]->stars->text(), "");
    // A level is current when it has no score yet and the one before it has. Level 1 needs none
    // before it, so skipping it leaves two current levels here, 1 and 3; level 2 is passed, and
    // level 4 waits for 3.
    EXPECT_TRUE(LevelButton::IsItCurrentLevel(1));
    EXPECT_FALSE(LevelButton::IsItCurrentLevel(2));
    EXPECT_TRUE(LevelButton::IsItCurrentLevel(3));
    EXPECT_FALSE(LevelButton::IsItCurrentLevel(4));
}

TEST_F(LevelGridUITest, TheStoredButtonsTakeTheProfileEveryFrame) {
    grid->Setup(30);
    RunFrames(1);
    EXPECT_EQ(Unlocked(), (std::vector<int>{1}));
    Pass(1, 10);
    // Setup is not called again; the frame alone has to bring the new score into the buttons.
    RunFrames(1);
    EXPECT_EQ(Unlocked(), (std::vector<int>{1, 2}));
}

// Every refresh leaves each button's click with the button's own listener alone, as setting it
// anew would: a listener added from outside is gone after the next frame, the pressed button
// selects its own level, and a page change keeps one listener per button.
TEST_F(LevelGridUITest, EachButtonClickCallsOnlyItsLevelAcrossFrames) {
    grid->Setup(30);
    RunFrames(3);
    for (const engine::Ref<LevelButton>& ref : grid->levelButtons)
        EXPECT_EQ(ref->UiButton->onClick.Count(), 1u) << ref->level;
    // Without a level assistant, selecting a level logs that it cannot be played.
    LevelButton& third = *grid->levelButtons[2];
    int outside = 0;
    // This listener stands for one added by other code. It must be gone after one frame and never
    // be called.
    third.UiButton->onClick.Add([&outside] { ++outside; });
    RunFrames(1);
    EXPECT_EQ(third.UiButton->onClick.Count(), 1u);
    // A locked button cannot be pressed, so it is opened by hand. The next refresh would lock it
    // again, so the press has to follow without a frame in between.
    third.SetUnlocked(true); // the profile locks it
    ASSERT_TRUE(third.UiButton->Press());
    EXPECT_EQ(outside, 0) << "the refresh replaced every other listener";
    EXPECT_TRUE(log.Contains("level 3 cannot be played"));
    // A smaller page size and a second Setup make the grid rearrange its buttons: 30 levels now
    // give 3 pages, and OnNext moves to levels 11 to 20.
    grid->pageSize = 10;
    grid->Setup(30);
    grid->OnNext();
    RunFrames(1);
    for (const engine::Ref<LevelButton>& ref : grid->levelButtons)
        EXPECT_EQ(ref->UiButton->onClick.Count(), 1u) << ref->level;
}

} // namespace
