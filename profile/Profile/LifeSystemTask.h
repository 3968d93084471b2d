#pragma once

#include "engine/base/Ticks.h"

#include "profile/Profile/CurrentUser.h"
#include "profile/Timing/ScheduledTask.h"

#include <memory>
#include <optional>
#include <string>

/// The timing of a profile's lives: the next refilled life, the end of unlimited lives, and the
/// "Lives" reminder. Lives themselves are the inventory items `life` (the count) and `lifeslot`
/// (the capacity). Scheduled on `TrueTime`, which never knows the time in this game, so lives do
/// not refill with time and unlimited lives cannot start; a lost or abandoned level leaves 10
/// lives (the game's rule).
class CurrentUser::LifeSystemTask : public ScheduledTask {
public:
    static constexpr ItemID lifeID = ItemID::life;
    static constexpr ItemID slotID = ItemID::lifeslot;
    static constexpr const char* kReminder = "Lives";

    explicit LifeSystemTask(std::weak_ptr<CurrentUser> owner);

    std::weak_ptr<CurrentUser> user;              // the owning profile
    engine::TimeSpan cooldownTime;                // time to refill one life; set when the task starts
    std::optional<engine::DateTime> nextLifeTime; // when the next life comes back (UTC)
    std::optional<engine::DateTime> unlimitedLivesEnd;

    /// Attributes "time" and "unlimited" of the profile's `life` element, each only when set,
    /// as tick counts.
    void Serialize(pugi::xml_node& element) const override;
    /// Throws std::invalid_argument when an attribute is not a tick count of the calendar.
    void Deserialize(const pugi::xml_node& element) override;
    using ScheduledTask::Deserialize;
    using ScheduledTask::Serialize;

    /// Starts the lives timing at `time` (only for the loaded profile; a replaced profile's
    /// task gets no call and drops out).
    std::optional<NextCall> OnStart(engine::DateTime time) override;
    /// The lives tick: refills lives whose time has come and keeps the next call, the reminder
    /// and the saved profile in step. Needs the time.
    void Update();
    using ScheduledTask::Update;

    /// Spends a life for a lost or abandoned level: nothing while unlimited lives run; else one
    /// life is taken when there is one, and then the count is set to 10. Saves, updates the
    /// reminder.
    void BurnLife();
    /// Fills lives up to the capacity and clears the pending life; the tick runs when the time
    /// is known. Saves, updates the reminder.
    void Refuel();
    /// Unlimited lives for `hours` from now, then `Refuel`. Throws `TrueTime::UnknownTime`
    /// (changing nothing) while the time is unknown.
    void SetUnlimitedLives(double hours);
    /// Hours of unlimited lives left (negative once passed); 0 while the time is unknown or
    /// none are set.
    double GetUnlimitedHours() const;
    bool HasLife() const;
    /// No life pending.
    bool IsFull() const;
    /// Progress towards the next life, 0..1; 0 while the time is unknown.
    double GetLifeProgression() const;
    /// The time left as "hh:mm:ss" (unlimited lives, else the pending life), or "..." while the
    /// time is unknown.
    std::string GetTimer() const;
    /// Cancels the "Lives" reminder when unlimited lives are set or no life is pending;
    /// otherwise asks for it at the time every life is back.
    void UpdateNotification() const;

private:
    /// The owner while it is the loaded profile; null otherwise.
    std::shared_ptr<CurrentUser> CurrentOwner() const;
    std::shared_ptr<CurrentUser> Owner() const; // null once the profile is gone
};
