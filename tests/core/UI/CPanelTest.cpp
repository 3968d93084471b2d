/*
 * Drives CPanel through its show and hide clips and watches uiAnimation, the static count of
 * running clip routines that page changes wait for. Panels come from the page fixture, which gives
 * them half-second clips on the x scale, so progress can be read from the transform. StartUI has
 * to run before a panel is shown, because until then the UI root is inactive. The count must
 * return to zero however a routine ends: by finishing, by being cut short or by being replaced.
 */
#include "core/UI/CPanel.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

#include "PageFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using CPanelTest = PageTest;

TEST_F(CPanelTest, ShowAndHideClipsRunInUnscaledTimeAndHoldTheCount) {
    CPanel& panel = AddPanel("Main", false);
    StartUI();
    engine::Time::SetTimeScale(0.0f); // panels animate while the game is paused

    panel.SetVisible(true, false);
    EXPECT_TRUE(panel.gameObject().activeSelf());
    EXPECT_TRUE(panel.isPlaying());
    EXPECT_EQ(CPanel::uiAnimation, 1);
    EXPECT_EQ(panel.currentClip, "In");
    // A quarter of a second into a linear clip from 0 to 1 puts x near 0.5; the wide bounds allow
    // for whole frame steps.
    RunFor(kClipLength / 2);
    EXPECT_GT(ScaleX(panel), 0.3f);
    EXPECT_LT(ScaleX(panel), 0.7f);
    // The extra 0.05 s carries the clip past its end, 0.55 s in all, so rounding of the frame
    // times cannot leave it playing.
    RunFor(kClipLength / 2 + 0.05f);
    EXPECT_FALSE(panel.isPlaying());
    EXPECT_EQ(CPanel::uiAnimation, 0);
    EXPECT_FLOAT_EQ(ScaleX(panel), 1.0f);

    panel.SetVisible(false, false);
    EXPECT_TRUE(panel.gameObject().activeSelf()); // stays up while its hide clip plays
    EXPECT_EQ(CPanel::uiAnimation, 1);
    RunFor(kClipLength + 0.05f);
    EXPECT_FALSE(panel.gameObject().activeSelf());
    EXPECT_EQ(CPanel::uiAnimation, 0);
    EXPECT_FLOAT_EQ(ScaleX(panel), 0.0f);
}

TEST_F(CPanelTest, ImmediateOrClipLessChangesStartNoRoutine) {
    // The last argument leaves out the animation and the clip names, so there is nothing to wait
    // for and hiding takes effect at once.
    CPanel& clipless = AddPanel("Plain", false, false);
    CPanel& animated = AddPanel("Animated", true);
    StartUI();

    clipless.SetVisible(true, false);
    EXPECT_TRUE(clipless.gameObject().activeSelf());
    EXPECT_EQ(CPanel::uiAnimation, 0);
    clipless.SetVisible(false, false);
    EXPECT_FALSE(clipless.gameObject().activeSelf());
    EXPECT_EQ(CPanel::uiAnimation, 0);

    // The second argument asks for the change without animation: the clip exists but is only
    // sampled at its end.
    animated.SetVisible(false, true);
    EXPECT_FALSE(animated.gameObject().activeSelf());
    EXPECT_EQ(CPanel::uiAnimation, 0);
    EXPECT_FLOAT_EQ(ScaleX(animated), 0.0f); // the hide clip's end pose
    animated.SetVisible(true, true);
    EXPECT_TRUE(animated.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(ScaleX(animated), 1.0f);

    // Already in that state: nothing happens.
    animated.SetVisible(true, false);
    EXPECT_FALSE(animated.isPlaying());
}

// However a clip routine ends early, its count comes off, so page changes are never blocked.
TEST_F(CPanelTest, AClipRoutineThatEndsEarlyStillTakesItsCountOff) {
    struct Case {
        const char* name;
        std::function<void(CPanel&, engine::GameObject&)> end;
    };
    const Case cases[] = {
        {"object deactivated", [](CPanel& p, engine::GameObject&) { p.gameObject().SetActive(false); }},
        {"parent deactivated", [](CPanel&, engine::GameObject& parent) { parent.SetActive(false); }},
        {"object destroyed", [](CPanel& p, engine::GameObject&) { engine::Destroy(p.gameObject()); }},
        {"routines stopped", [](CPanel& p, engine::GameObject&) { p.StopAllCoroutines(); }},
    };
    StartUI();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra parent lets one case switch off an ancestor of the panel without touching the
        // UI root that the other cases need.
        engine::GameObject& group = engine::GameObject::Create("Group", root->transform());
        CPanel& panel = AddPanel("Panel", false, true, &group);
        panel.SetVisible(true, false);
        ASSERT_EQ(CPanel::uiAnimation, 1);
        // Brings the routine to the middle of its clip, so that each case interrupts it instead of
        // preventing its start.
        RunFrames(2);
        c.end(panel, group);
        RunFrames(1);
        EXPECT_EQ(CPanel::uiAnimation, 0);
        // Checked again after the clean-up, since destroying an already stopped panel must not
        // take the count off a second time.
        engine::Destroy(group);
        RunFrames(1);
        EXPECT_EQ(CPanel::uiAnimation, 0);
    }
}

TEST_F(CPanelTest, ACountResetFromOutsideNeverGoesBelowZero) {
    CPanel& panel = AddPanel("Main", false);
    StartUI();
    panel.SetVisible(true, false);
    CPanel::uiAnimation = 0; // as choosing a level does
    // The routine is still running and ends here. Its own decrement would turn the outside zero
    // into -1 if it were not held at zero.
    RunFor(kClipLength + 0.05f);
    EXPECT_EQ(CPanel::uiAnimation, 0);
}

TEST_F(CPanelTest, ANewClipReplacesTheRunningOneWithoutLosingTheCount) {
    CPanel& panel = AddPanel("Main", false);
    StartUI();
    panel.SetVisible(true, false);
    RunFrames(3);
    panel.SetVisible(false, false); // hide before the show has ended
    // The old routine gives up its count and the new one adds its own, 1 - 1 + 1, so the total
    // never reaches two.
    EXPECT_EQ(CPanel::uiAnimation, 1);
    RunFrames(3);
    EXPECT_TRUE(panel.isPlaying());
    // A late decrement from the replaced routine would show here as zero while the hide clip is
    // still playing.
    EXPECT_EQ(CPanel::uiAnimation, 1);
    RunFor(kClipLength + 0.05f);
    EXPECT_FALSE(panel.gameObject().activeSelf());
    EXPECT_EQ(CPanel::uiAnimation, 0);

    // PlayClip is ignored while a clip runs; Play is not.
    panel.gameObject().SetActive(true);
    panel.PlayClip("In");
    panel.PlayClip("Out");
    EXPECT_EQ(panel.currentClip, "In");
    panel.Play("Out");
    EXPECT_EQ(panel.currentClip, "Out");
    RunFor(kClipLength + 0.05f);
    EXPECT_TRUE(panel.gameObject().activeSelf()); // Play only animates; it never hides
    EXPECT_EQ(CPanel::uiAnimation, 0);
}

TEST_F(CPanelTest, EnablingTheObjectClearsTheFreeze) {
    CPanel& panel = AddPanel("Main", false, false);
    StartUI();
    // The panel was added inactive, so the next line is a real change from off to on, which is
    // what clears the flag.
    panel.freez = true;
    panel.gameObject().SetActive(true);
    EXPECT_FALSE(panel.freez);
}

} // namespace
