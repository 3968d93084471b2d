/*
 * Presses the level map's start button and reads the outcome from two statics:
 * SessionAssistant::adshowdown counts the starts, and CPanel::uiAnimation drops to 0 once a start
 * has run. The ad side is a hook given to SessionAssistant::InstallHooks, which receives the start
 * as a continuation, so the test decides when the start goes on. Neither test loads a level.
 */
#include "match/Features/LevelMap/StartLevelButton.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/GameObject.h"

#include "core/UI/CPanel.h"
#include "match/SessionAssistant.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Without a session manager a start only clears the panel animation count and logs an error.
class StartLevelButtonTest : public EngineTest {
protected:
    void TearDown() override {
        // The hook of the first test captures that test's locals by reference, so it must not stay
        // installed once the test is over.
        SessionAssistant::InstallHooks({});
        EngineTest::TearDown();
    }
    void SetUp() override {
        EngineTest::SetUp();
        button = &engine::GameObject::Create("Start").AddComponent<StartLevelButton>();
    }
    StartLevelButton* button = nullptr;
};

TEST_F(StartLevelButtonTest, AsksForAnAdOnTheFourthSixthAndEighthStart) {
    std::vector<int> asked;
    std::function<void()> pending;
    SessionAssistant::InstallHooks({[&](std::function<void()> then, float delay) {
                                        EXPECT_FLOAT_EQ(delay, StartLevelButton::kInterstitialDelay);
                                        // Read inside the hook, the count already includes the
                                        // current press: the fourth press records 4, not 3.
                                        asked.push_back(SessionAssistant::adshowdown);
                                        pending = std::move(then);
                                    },
                                    nullptr, nullptr});
    // A start clears a stuck panel animation count, so it shows when (and only when) a start ran.
    for (int press = 1; press <= 8; ++press) {
        CPanel::uiAnimation = 2;
        button->OnClick();
        const bool ad = press == 4 || press == 6 || press == 8;
        EXPECT_EQ(CPanel::uiAnimation, ad ? 2 : 0) << "press " << press;
        if (ad) {
            ASSERT_TRUE(pending) << "press " << press;
            pending();
            pending = nullptr;
            EXPECT_EQ(CPanel::uiAnimation, 0) << "press " << press << " after the ad";
        }
    }
    EXPECT_EQ(asked, (std::vector<int>{4, 6, 8}));
}

TEST_F(StartLevelButtonTest, WithoutAnAdHookEveryStartRunsAtOnce) {
    SessionAssistant::InstallHooks({});
    // With a hook the step from 3 to 4 would ask for an ad; here the count still moves on, but
    // nothing holds the start back.
    SessionAssistant::adshowdown = 3;
    CPanel::uiAnimation = 1;
    button->OnClick();
    EXPECT_EQ(SessionAssistant::adshowdown, 4);
    EXPECT_EQ(CPanel::uiAnimation, 0);
}

} // namespace
