/*
 * Follows a booster from its button through the run to the point where its item is paid for. A
 * click chooses the booster in the session, the assistant runs its logic while the level is in
 * `Booster` mode, and the item is taken only once that logic has ended without a cancel. HeldPick
 * keeps the logic waiting so that a test can look at the state halfway. Counts, recorded analytics
 * events and the profile on the device show what was really spent.
 */
#include "engine/anim/Animation.h"
#include "engine/data/FieldCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "match/Features/Boosters/BoosterButton.h"
#include "match/Features/Boosters/BoosterFixture.h"
#include "match/Features/Boosters/BoosterUI.h"
#include "match/Features/Boosters/IMultipleUseBooster.h"
#include "match/Features/Boosters/ISingleUseBooster.h"
#include "profile/Profile/UserUtils.h"
#include "services/AdsScripts/Rewarded.h"

namespace {

// A pick booster that holds the run until the test releases it or it is cancelled.
class HeldPick : public IMultipleUseBooster {
    ENGINE_OBJECT(HeldPick, IMultipleUseBooster)

public:
    // Static because the test holds only the template, while the run happens on an object made
    // from it; SetUp resets both values.
    inline static bool release = false;
    inline static int runs = 0;
    engine::Routine Logic() override { return Hold(engine::Ref<HeldPick>(this)); }

private:
    // Static and given a Ref, so the coroutine never relies on `this`. If the booster is destroyed
    // during a yield, `self` turns false and the loop ends before IsCanceled is called on it.
    static engine::Routine Hold(engine::Ref<HeldPick> self) {
        ++runs;
        while (!release && self && !self->IsCanceled())
            co_yield engine::Yield();
    }
};
ENGINE_REGISTER(HeldPick) {}

class BoosterRunTest : public BoosterTest {
protected:
    void SetUp() override {
        BoosterTest::SetUp();
        HeldPick::release = false;
        HeldPick::runs = 0;
        // Ties the booster to the glove count, which the tests set and read back.
        pick = &Template<HeldPick>("HeldPick", ItemID::glove);
    }

    // A button from the scene's booster button template, offering `booster`.
    BoosterButton& Button(IBooster& booster) {
        engine::GameObject* source = engine::Prefabs::Find("BoosterButton");
        // EXPECT, because ASSERT needs a function that returns void.
        EXPECT_NE(source, nullptr);
        auto& button = *engine::Instantiate(*source).GetComponent<BoosterButton>();
        button.SetTemplate(&booster);
        return button;
    }

    // An overlay with its cancel button, made the way the scene data makes it.
    BoosterUI& Overlay() {
        auto source = engine::GameObject::CreateDetached("Overlay");
        source->AddComponent<engine::Animation>().clips = {BoosterUI::kShowClip, BoosterUI::kHideClip};
        auto& ui = source->AddComponent<BoosterUI>();
        engine::GameObject& cancel = engine::GameObject::Create("BoosterCancel", source->transform());
        ui.cancel = &cancel.AddComponent<engine::Button>();
        BoosterUI& copy = *engine::Instantiate(*source).GetComponent<BoosterUI>();
        // Moved only after the copy is made, as `source` is null from here on. The caller gets the
        // copy, and the fixture keeps the original alive.
        templates.push_back(std::move(source));
        return copy;
    }

    HeldPick* pick = nullptr;
};

TEST_F(BoosterRunTest, ACountOfOneIsSpentOnlyAfterTheLogicAndTheButtonThenShowsTheZeroMarker) {
    CurrentUser::main()->Item(ItemID::glove, 1);
    BoosterButton& button = Button(*pick);
    SessionInfo& session = StartLevel();
    ASSERT_EQ(button.counter->text(), "1");

    button.OnClick();
    EXPECT_EQ(Events("Booster Button Pressed"), 1u);
    EXPECT_EQ(BoosterAssistant::CurrentState(), BoosterAssistant::State::Chosen);
    ASSERT_TRUE(RunUntil([] { return HeldPick::runs == 1; }, 2.0f));
    // Half a second with the logic held, long enough for a count taken too early to show.
    RunFrames(30);
    EXPECT_EQ(Mode(), PlayingMode::Booster);
    EXPECT_EQ(BoosterAssistant::CurrentState(), BoosterAssistant::State::Running);
    EXPECT_EQ(Count(ItemID::glove), 1) << "nothing is spent while the logic runs";
    EXPECT_EQ(Events("Booster Started"), 1u);
    EXPECT_EQ(Events("Booster Used"), 0u);

    HeldPick::release = true;
    ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait; }, 10.0f));
    EXPECT_EQ(Count(ItemID::glove), 0);
    const std::vector<NimboAnalytics::Record> used = NimboAnalytics::RecordedNamed("Booster Used");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used.front().keys, std::vector<std::string>{"ItemID:glove"});
    // Reads the stored profile and not the one in memory, so a spend that was never saved would
    // fail here.
    EXPECT_EQ(UserUtils::ViewProfileOnDevice()->Item(ItemID::glove), 0) << "the profile is written";
    EXPECT_FALSE(button.counter->gameObject().activeSelf());
    EXPECT_TRUE(button.nullCounter->activeSelf());
    EXPECT_EQ(button.counter->text(), "0");
    EXPECT_EQ(session.mBooster.Get(), nullptr);
    EXPECT_EQ(BoosterAssistant::CurrentState(), BoosterAssistant::State::None);
    EXPECT_EQ(HeldPick::runs, 1);
}

TEST_F(BoosterRunTest, ACountOfZeroAsksForTheStoreAndNeitherRunsNorSpends) {
    // A negative count is refused just like zero and must stay at -2, not be raised to 0.
    for (int count : {0, -2}) {
        SCOPED_TRACE(count);
        CurrentUser::main()->Item(ItemID::glove, count);
        log.Clear();
        NimboAnalytics::ClearRecorded();
        engine::Routine run = BoosterAssistant::main->Run(engine::Ref<IBooster>(pick));
        // Stepped by hand, without a level or a scheduler; the loop ends only because a refused
        // run finishes by itself.
        while (run.MoveNext()) {
        }
        EXPECT_TRUE(log.Contains("Store Not Present"));
        EXPECT_EQ(HeldPick::runs, 0);
        EXPECT_EQ(Count(ItemID::glove), count);
        EXPECT_EQ(Events("Booster Started"), 0u);
        EXPECT_EQ(ILiveContent::Count<HeldPick>(), 0u) << "no booster object is made";
    }
}

TEST_F(BoosterRunTest, ACancelFromTheOverlayCostsNothingAndHidesTheOverlay) {
    CurrentUser::main()->Item(ItemID::glove, 2);
    BoosterUI& overlay = Overlay();
    EXPECT_FALSE(overlay.gameObject().activeSelf());
    StartLevel();
    Button(*pick).OnClick();
    ASSERT_TRUE(RunUntil([] { return HeldPick::runs == 1; }, 2.0f));
    EXPECT_TRUE(overlay.gameObject().activeSelf());

    overlay.cancel->Press();
    ASSERT_TRUE(RunUntil([] { return Mode() == PlayingMode::Wait; }, 10.0f));
    EXPECT_EQ(Count(ItemID::glove), 2);
    // "Booster Started" is sent before the outcome is known, so a cancelled run has it but no
    // "Booster Used".
    EXPECT_EQ(Events("Booster Started"), 1u);
    EXPECT_EQ(Events("Booster Used"), 0u);
    EXPECT_FALSE(overlay.gameObject().activeSelf());
}

TEST_F(BoosterRunTest, ThePaidOfferAddsFiveAndChoosesTheBoosterAndARefusedOneGrantsNothing) {
    engine::GameObject& popup = engine::GameObject::Create("Offer");
    Rewarded& offer = popup.AddComponent<Rewarded>();
    popup.SetActive(false);
    CurrentUser::main()->Item(ItemID::glove, 0);
    BoosterButton& button = Button(*pick);
    SessionInfo& session = StartLevel();

    button.OnClick();
    EXPECT_TRUE(popup.activeSelf()) << "a count of 0 opens the offer";
    offer.OnBtnYes(); // no ad manager: refused
    EXPECT_EQ(Count(ItemID::glove), 0);
    EXPECT_EQ(session.mBooster.Get(), nullptr);

    button.OnClick();
    // The reward adds 0 + 5 = 5 and chooses the booster in the same step, so no further click is
    // needed.
    offer.OnRewardSuccess(); // the video paid
    EXPECT_EQ(Count(ItemID::glove), 5);
    EXPECT_EQ(Events("Booster Added"), 1u);
    EXPECT_EQ(button.counter->text(), "5");
    EXPECT_EQ(session.mBooster.Get(), pick);
    EXPECT_EQ(UserUtils::ViewProfileOnDevice()->Item(ItemID::glove), 5);
}

TEST_F(BoosterRunTest, AButtonDoesNothingWithoutASessionOrWithItsKindSwitchedOff) {
    engine::GameObject& popup = engine::GameObject::Create("Offer");
    popup.AddComponent<Rewarded>();
    popup.SetActive(false);
    // A count of 0 would open the offer in a running level, so the closed popup shows that the
    // missing session is what stops the click.
    CurrentUser::main()->Item(ItemID::glove, 0);
    Button(*pick).OnClick();
    EXPECT_FALSE(popup.activeSelf()) << "no session: not even the offer";

    // With three in stock there is no reason for an offer; only the switched-off setting can keep
    // the click from choosing the booster.
    CurrentUser::main()->Item(ItemID::glove, 3);
    SessionInfo& session = StartLevel();
    session.settings.mBoostersEnable = false;
    Button(*pick).OnClick();
    EXPECT_EQ(session.mBooster.Get(), nullptr);
    EXPECT_EQ(Events("Booster Button Pressed"), 0u);
}

TEST_F(BoosterRunTest, RemovingTheBoardDuringARunLeavesNoBoosterModeOrRunningBooster) {
    CurrentUser::main()->Item(ItemID::glove, 1);
    StartLevel();
    Button(*pick).OnClick();
    ASSERT_TRUE(RunUntil([] { return HeldPick::runs == 1; }, 2.0f));
    // Set by hand in place of a booster that changes the mode during its run; left behind, it
    // would go on overriding the mode of the rule.
    BoosterAssistant::main->boosterMode = PlayingMode::Gravity;
    EXPECT_EQ(Mode(), PlayingMode::Gravity) << "the rule reports the booster's mode";

    FieldAssistant::main->RemoveField();
    RunFrames(2);
    EXPECT_FALSE(BoosterAssistant::main->boosterMode.has_value());
    EXPECT_EQ(BoosterAssistant::main->currentLogic.Get(), nullptr);
    // The logic was cut off and did not finish, so the item is kept.
    EXPECT_EQ(Count(ItemID::glove), 1);
}

} // namespace
