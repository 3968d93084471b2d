/*
 * Covers the refilling of lives over time: burning, refuelling, pending lives, unlimited lives and
 * the reminder. Making a profile current registers its life task with TrueTime, where it waits
 * until SetTime() supplies the time and then starts. From then on a pending life comes due after
 * each cooldown of 30 minutes, until the count reaches the number of slots. The order of SetMain()
 * and SetTime() therefore decides when the task starts, and tests use both orders. Results are
 * read from the profile, the stored text, the log and the recorded analytics events.
 */
#include "profile/Profile/LifeSystemTask.h"

#include "core/Assistants/ItemCountersHook.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/UserUtils.h"
#include "profile/ProfileFixture.h"
#include "profile/Timing/TrueTime.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <string>
#include <vector>

namespace {

using Lives = CurrentUser::LifeSystemTask;

class LifeSystemTaskTest : public ProfileTest {
protected:
    /// A loaded profile with `life` of `slot` lives.
    CurrentUser& Loaded(int life, int slot) {
        auto user = CurrentUser::Create();
        user->Item(ItemID::life, life);
        user->Item(ItemID::lifeslot, slot);
        CurrentUser::SetMain(user);
        return *user;
    }
    // The totals of life changes in recorded order. An event's keys are the item, the change and
    // the new total, so index 2 is the total.
    static std::vector<std::string> LifeTotals() {
        std::vector<std::string> totals;
        for (const auto& event : NimboAnalytics::RecordedNamed("Item Count Changed"))
            if (event.keys.at(0) == "ItemID:life")
                totals.push_back(event.keys.at(2));
        return totals;
    }
    static engine::DateTime Start() { return engine::DateTime(kWallStart, engine::DateTimeKind::Utc); }
    /// The time every life is back, as the reminder line shows it.
    bool RemindedAt(engine::DateTime utc) const {
        return log.Contains("Notifications: N@Lives: (" + utc.ToString() +
                            ")\n\tnotifications/lives-title\n\tnotifications/lives-message");
    }
};

// A life is taken first and the count is then set to 10, whatever the 5 slots say: 3 goes to 2 and
// then to 10, and 12 to 11 and then to 10. With 0 lives there is none to take, so just the step to
// 10 is recorded.
TEST_F(LifeSystemTaskTest, BurningALifeLeavesTenLives) {
    const struct {
        int life;
        std::vector<std::string> totals;
    } cases[] = {
        {0, {"Total:10"}}, {3, {"Total:2", "Total:10"}}, {10, {"Total:9", "Total:10"}}, {12, {"Total:11", "Total:10"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.life);
        CurrentUser& user = Loaded(c.life, 5);
        NimboAnalytics::ClearRecorded();
        user.lifeSystem->BurnLife();
        EXPECT_EQ(user.Item(ItemID::life), 10);
        EXPECT_EQ(LifeTotals(), c.totals);
        EXPECT_NE(StoredProfile().find("<item item=\"1\" count=\"10\"/>"), std::string::npos); // saved
    }
}

// Filling up to the slots, here from 2 to 5, needs no clock. Nothing is left to wait for, so the
// pending time and the reminder go too. The restart without a call to Save() shows that Refuel()
// saves by itself.
TEST_F(LifeSystemTaskTest, RefuelWithoutTheTimeFillsSavesAndCancelsTheReminder) {
    CurrentUser& user = Loaded(2, 5);
    user.lifeSystem->nextLifeTime = Start();
    user.lifeSystem->Refuel();
    EXPECT_EQ(user.Item(ItemID::life), 5);
    EXPECT_FALSE(user.lifeSystem->nextLifeTime);
    EXPECT_TRUE(log.Contains("Notifications: N@Lives: REMOVED"));

    Restart();
    EXPECT_EQ(UserUtils::ReadProfileFromDevice()->Item(ItemID::life), 5);
}

// The getters answer with neutral values although a pending time is set. SetUnlimitedLives() needs
// the current time to compute an end and throws before changing anything, so the lives stay at 0
// instead of being refuelled.
TEST_F(LifeSystemTaskTest, TimedFeaturesStayIdleWhileTheTimeIsUnknown) {
    CurrentUser& user = Loaded(0, 5);
    Lives& lives = *user.lifeSystem;
    lives.nextLifeTime = Start();
    EXPECT_EQ(lives.GetTimer(), "...");
    EXPECT_EQ(lives.GetLifeProgression(), 0.0);
    EXPECT_EQ(lives.GetUnlimitedHours(), 0.0);
    EXPECT_FALSE(lives.HasLife());
    EXPECT_FALSE(lives.IsFull());
    EXPECT_THROW(lives.SetUnlimitedLives(1), TrueTime::UnknownTime);
    EXPECT_FALSE(lives.unlimitedLivesEnd);
    EXPECT_EQ(user.Item(ItemID::life), 0);
    // The task only waits for the time: every registration adds a waiting callback.
    EXPECT_EQ(TrueTime::WaitingCount(), 1u);
}

// Item 1 is the life count, 2, and item 2 the slots, 5. The save comes while the time is still
// unknown and must write the pending time back unchanged.
TEST_F(LifeSystemTaskTest, StoredPendingLifeIsKeptAndRemindedOnceTheTimeIsKnown) {
    const std::int64_t pending = kWallStart + 10 * engine::kTicksPerMinute;
    engine::Prefs::SetString("currentUser", "<user><life time='" + std::to_string(pending) +
                                                "'/><inventory><item item='1' count='2'/><item item='2' count='5'/>"
                                                "</inventory><sessions/></user>");
    CurrentUser::SetMain(UserUtils::ReadProfileFromDevice());
    CurrentUser& user = *CurrentUser::main();
    user.Save();
    EXPECT_NE(StoredProfile().find("<life time=\"" + std::to_string(pending) + "\"/>"), std::string::npos);

    TrueTime::SetTime(Start()); // the task starts with the stored pending life
    EXPECT_EQ(user.lifeSystem->cooldownTime, engine::TimeSpan(0, 30, 0));
    user.lifeSystem->UpdateNotification();
    // Two more lives after the pending one: two more cooldowns.
    EXPECT_TRUE(RemindedAt(engine::DateTime(pending) + engine::TimeSpan(1, 0, 0)));
    EXPECT_EQ(user.lifeSystem->GetTimer(), "00:10:00");
    // 10 of the 30 minutes are left, so about 0.667 of the cooldown has passed.
    EXPECT_NEAR(user.lifeSystem->GetLifeProgression(), 1.0 - 10.0 / 30.0, 1e-9);
}

// A tick adds one life for each due time that has passed and moves the due time on by 30 minutes.
// At 31 minutes late it goes from -31 to -1 to +29, which gives 2 lives. At exactly 30 late the
// second life falls on the current moment and stays pending. At 500 late the count stops at the 5
// slots and no time is left.
TEST_F(LifeSystemTaskTest, TheTickRefillsEveryPassedCooldown) {
    const struct {
        int minutesLate;
        int life;
        bool pending;
    } cases[] = {{1, 3, true}, {30, 3, true}, {31, 4, true}, {65, 5, false}, {500, 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutesLate);
        CurrentUser& user = Loaded(2, 5);
        TrueTime::SetTime(Start());
        Lives& lives = *user.lifeSystem;
        // Set after the task has started, to replace the pending time that the start chose.
        lives.nextLifeTime = Start() - engine::TimeSpan(0, c.minutesLate, 0);
        lives.Update();
        EXPECT_EQ(user.Item(ItemID::life), c.life);
        EXPECT_EQ(lives.nextLifeTime.has_value(), c.pending);
        if (c.pending) {
            // The next life comes one cooldown after the last one refilled.
            const int refilled = c.life - 2;
            EXPECT_EQ(*lives.nextLifeTime,
                      Start() - engine::TimeSpan(0, c.minutesLate, 0) + engine::TimeSpan(0, 30 * refilled, 0));
            // The next call is planned for the moment the next life is due.
            EXPECT_EQ(lives.nextCall->time, *lives.nextLifeTime);
        }
    }
}

TEST_F(LifeSystemTaskTest, WithTheTimeKnownLivesRefillFrameByFrame) {
    // With this component in the scene, the true time moves on as frames run.
    engine::GameObject::Create("Clock").AddComponent<TrueTime>();
    TrueTime::SetTime(Start());
    int refreshes = 0;
    ItemCountersHook::refresh().Add([&] { ++refreshes; });
    CurrentUser& user = Loaded(4, 5); // starts the task: a life is now pending
    ASSERT_TRUE(user.lifeSystem->nextLifeTime);
    EXPECT_EQ(*user.lifeSystem->nextLifeTime, Start() + engine::TimeSpan(0, 30, 0));
    EXPECT_NE(StoredProfile().find("<life time="), std::string::npos);

    fixedClock->SetStep(60.0); // a minute a frame
    // 32 frames make 32 minutes, just past the 30 of the one missing life.
    RunFrames(32);
    EXPECT_EQ(user.Item(ItemID::life), 5);
    EXPECT_TRUE(user.lifeSystem->IsFull());
    EXPECT_GE(refreshes, 1);
    EXPECT_TRUE(log.Contains("Notifications: N@Lives: REMOVED"));
}

// Both profiles become current before the time is known, so both could be waiting for it. The
// second has all 5 lives and nothing to save at its start, so a stored profile here could only
// come from the old one.
TEST_F(LifeSystemTaskTest, AReplacedProfileNeverSavesOverTheLoadedOne) {
    auto old = CurrentUser::Create();
    old->name = "old";
    old->Item(ItemID::life, 1); // a life would be pending: its start would save
    old->Item(ItemID::lifeslot, 5);
    CurrentUser::SetMain(old);
    auto current = CurrentUser::Create();
    current->name = "current";
    current->Item(ItemID::life, 5);
    current->Item(ItemID::lifeslot, 5);
    CurrentUser::SetMain(current);

    TrueTime::SetTime(Start());
    EXPECT_EQ(StoredProfile(), "<none>");
    EXPECT_FALSE(old->lifeSystem->nextLifeTime);
    ASSERT_EQ(TrueTime::Tasks().size(), 1u);
    EXPECT_EQ(TrueTime::Tasks()[0], current->lifeSystem);
}

// One hour of unlimited lives sets the end at the start plus an hour and fills the 5 slots. The
// timer then counts down to that end. Burning leaves 5 and records nothing, where otherwise it
// would set the count to 10.
TEST_F(LifeSystemTaskTest, UnlimitedLivesRunOnceTheTimeIsKnown) {
    CurrentUser& user = Loaded(0, 5);
    TrueTime::SetTime(Start());
    Lives& lives = *user.lifeSystem;
    lives.SetUnlimitedLives(1);
    EXPECT_EQ(*lives.unlimitedLivesEnd, Start() + engine::TimeSpan(1, 0, 0));
    EXPECT_EQ(user.Item(ItemID::life), 5); // refuelled
    EXPECT_DOUBLE_EQ(lives.GetUnlimitedHours(), 1.0);
    EXPECT_EQ(lives.GetTimer(), "01:00:00");
    EXPECT_TRUE(lives.HasLife());

    NimboAnalytics::ClearRecorded();
    lives.BurnLife(); // nothing while unlimited lives run
    EXPECT_EQ(user.Item(ItemID::life), 5);
    EXPECT_TRUE(LifeTotals().empty());
}

} // namespace
