/*
 * Presses the buttons of three reward popups and checks the texts, button states and callbacks
 * that follow. One fixture builds a popup with all the parts and keeps pointers to them; a test
 * hands its panel the parts it needs, opens the popup, presses and runs frames until the ad has
 * ended. Failures are forced through the network, the connection or a missing manager. An offer
 * can be made again after it has ended, and it then starts afresh.
 */
#include "engine/ui/Button.h"

#include "services/AdsScripts/Rewarded.h"
#include "services/AdsScripts/RewardedPanel.h"
#include "services/AdsScripts/RewardedPanelPlasters.h"
#include "tests/services/AdsScripts/AdsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A popup object with the buttons, label and marks the three panels use, each a child.
class RewardPanelsTest : public AdsTest {
protected:
    // Each call overwrites the part pointers below, so a test can work with one popup at a time.
    engine::GameObject& MakePopup(const std::string& name) {
        engine::Canvas& canvas = MakeCanvas(name + " Canvas");
        engine::GameObject& popup = MakeStretched(canvas, name).gameObject();
        // Off while the test adds the panel and fills in its fields, so the panel does not open
        // with parts missing.
        popup.SetActive(false);
        yes = &MakeButton(popup, "Yes");
        no = &MakeButton(popup, "No");
        close = &MakeButton(popup, "Close");
        label = &MakeRect(*popup.GetComponent<engine::RectTransform>(), "Text", 0, 0, 1000, 300)
                     .gameObject()
                     .AddComponent<engine::Text>();
        mark = &engine::GameObject::Create("AdMark", popup.transform());
        waiting = &engine::GameObject::Create("Waiting", popup.transform());
        return popup;
    }
    engine::Button& MakeButton(engine::GameObject& parent, const std::string& name) {
        engine::RectTransform& rect = MakeRect(*parent.GetComponent<engine::RectTransform>(), name, 0, 0, 200, 100);
        rect.gameObject().AddComponent<engine::Image>();
        return rect.gameObject().AddComponent<engine::Button>();
    }

    // Non-owning pointers to the children of the last popup made, null before that.
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
    engine::Button* close = nullptr;
    engine::Text* label = nullptr;
    engine::GameObject* mark = nullptr;
    engine::GameObject* waiting = nullptr;
};

TEST_F(RewardPanelsTest, TheBoosterOfferShowsItsTextsAndCallsTheCallerOnce) {
    AdsManagerAdmob& manager = ReadyManager();
    engine::GameObject& popup = MakePopup("Rewarded");
    Rewarded& offer = popup.AddComponent<Rewarded>();
    offer._btnYes = yes;
    offer._btnNo = no;
    offer._btnclose = close;
    offer._text = label;
    offer.adsymbol = mark;

    int granted = 0;
    int failed = 0;
    // The grant callback comes first and the failure callback second, the reverse of the manager's
    // ShowRewarded.
    offer.Show([&] { ++granted; }, [&] { ++failed; });
    RunFrames(1);
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_EQ(label->text(), "Watch a short video <color=red>AD</color> to get boosters");
    EXPECT_TRUE(mark->activeSelf());
    yes->Press();
    RunFrames(30);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(label->text(), "You are Rewarded With 5 booster Press <color=green>Close</color> to continue");
    // Once the reward is given, Close is the only button left, so the same offer cannot be
    // answered twice.
    EXPECT_FALSE(yes->gameObject().activeSelf());
    EXPECT_FALSE(no->gameObject().activeSelf());
    EXPECT_TRUE(close->gameObject().activeSelf());
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(manager.rewardedShownCount, 1);

    close->Press();
    // Closing also puts back the opening text and buttons, ready for the next Show.
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_EQ(label->text(), "Watch a short video <color=red>AD</color> to get boosters");
    EXPECT_TRUE(yes->gameObject().activeSelf());
    EXPECT_FALSE(close->gameObject().activeSelf());

    // No internet: the failure text at once, and nothing is granted.
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    offer.Show([&] { ++granted; }, [&] { ++failed; });
    yes->Press();
    // The counts carry over from the first offer: failed goes from 0 to 1 while granted stays at
    // 1.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(label->text(), "Reward Failed check your internet connection and try again");
    EXPECT_TRUE(close->gameObject().activeSelf());
}

// Only the Yes button and the text are assigned, so the offer has to work with its other buttons
// and the mark left unset.
TEST_F(RewardPanelsTest, TheBoosterOfferWithoutAManagerFailsAtOnce) {
    engine::GameObject& popup = MakePopup("Rewarded");
    Rewarded& offer = popup.AddComponent<Rewarded>();
    offer._btnYes = yes;
    offer._text = label;
    int failed = 0;
    offer.Show([] { FAIL() << "granted without an ad manager"; }, [&] { ++failed; });
    RunFrames(1);
    yes->Press();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(label->text(), "Reward Failed check your internet connection and try again");
}

// Takes one panel through a failed load, a reopening and a rewarded ad, as the same two buttons
// change their roles between these states.
TEST_F(RewardPanelsTest, TheSkipLevelPanelShowsItsTextsAndGrantsNothing) {
    ReadyManager();
    engine::GameObject& popup = MakePopup("RewardedPanel");
    RewardedPanel& panel = popup.AddComponent<RewardedPanel>();
    panel.BtnVideo = yes;
    panel.BtnClose = close;
    panel.text = label;
    panel.animator = waiting;
    panel.adsymbol = mark;
    popup.SetActive(true);
    RunFrames(1);
    EXPECT_EQ(label->text(), "Watch Video to skip this level");
    EXPECT_FALSE(waiting->activeSelf());

    // Only the next load fails, so the second press further down gets its ad.
    network->FailNextLoad(engine::AdFormat::Rewarded);
    yes->Press();
    EXPECT_EQ(panel.popupMsgs, "Wait while Loading offers...");
    EXPECT_TRUE(waiting->activeSelf());
    // Close is locked while an ad is loading, so the panel stays open until the answer arrives.
    EXPECT_FALSE(close->interactable());
    RunFrames(5);
    EXPECT_EQ(label->text(), "Sorry no video ads available.Check your internet connection! or try again later.");
    // A failure leaves Close as the way out and turns Yes off. After a reward it is the other way
    // round: Close is off and Yes stays on to close the panel.
    EXPECT_FALSE(yes->interactable());
    EXPECT_TRUE(close->interactable());

    popup.SetActive(false);
    popup.SetActive(true); // opened again: the offer anew
    yes->Press();
    RunFor(4.0f);
    EXPECT_EQ(label->text(), "<color=red>Congratulations!</color> you have been rewarded as Level Completed,press "
                             "<color=red>YES</color> button to continue");
    EXPECT_TRUE(yes->interactable());
    EXPECT_FALSE(close->interactable());
    EXPECT_FALSE(mark->activeSelf());
    yes->Press(); // now only closes the panel
    EXPECT_FALSE(popup.activeSelf());
}

TEST_F(RewardPanelsTest, ThePlasterPanelShowsItsTextsAndCallsOnlyItsOwnCallback) {
    ReadyManager();
    engine::GameObject& popup = MakePopup("RewardedPanelPlasters");
    RewardedPanelPlasters& panel = popup.AddComponent<RewardedPanelPlasters>();
    panel.BtnVideo = yes;
    panel.BtnClose = close;
    panel.text = label;
    panel.animator = waiting;
    popup.SetActive(true);
    // No frame has run since SetActive, so the text has to be set by the activation itself.
    EXPECT_EQ(label->text(), "<color=red><size=50>Advertisement</size></color>\n<size=40><color=aqua>Get free "
                             "plaster</color>\nClicking <color=orange> Show Ad </color>Button shows third party "
                             "Ads.</size>");
    // OnRewardedCallback is not assigned in this first round, so the reward has to go through
    // without one.
    yes->Press();
    EXPECT_EQ(label->text(), "Wait while Loading <color=red>ADs</Color>...");
    RunFrames(30);
    EXPECT_FALSE(yes->gameObject().activeSelf());
    EXPECT_TRUE(close->interactable());

    int rewards = 0;
    // Set only for the second round, where the load fails; rewards staying at 0 shows that a
    // failure does not call it.
    panel.OnRewardedCallback = [&] { ++rewards; };
    // Turning the popup off and on makes a new offer, although the first round left the Yes button
    // hidden.
    popup.SetActive(false);
    popup.SetActive(true);
    network->FailNextLoad(engine::AdFormat::Rewarded);
    yes->Press();
    RunFrames(5);
    EXPECT_EQ(label->text(), "No <color=red>ADs</color> available right now, Try later.");
    EXPECT_EQ(rewards, 0);
    close->Press();
    EXPECT_FALSE(popup.activeSelf());
}

} // namespace
