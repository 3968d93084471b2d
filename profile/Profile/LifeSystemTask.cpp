/*
 * Keeps a profile's lives moving with time: it works out when lives come back, writes the new
 * count into the inventory, and keeps the saved profile and the reminder in step. OnStart picks
 * the first call and computes the cooldown that the later steps divide by; after that Update books
 * its own next call each time it runs for the loaded profile. An unlimited period takes precedence
 * over refilling, and a pending life exists only as a set nextLifeTime. BurnLife and Refuel change
 * the count directly and work without a known time, while the getters only read this state.
 */
#include "profile/Profile/LifeSystemTask.h"

#include "engine/base/NumberText.h"

#include "core/Assistants/ItemCountersHook.h"
#include "core/Assistants/LocalizationAssistant.h"
#include "core/Assistants/Project.h"
#include "profile/Timing/TrueTime.h"
#include "services/Features/Notifications/Notifications.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

/// The lives rule of the game: a lost or abandoned level leaves this many lives.
constexpr int kLivesAfterBurn = 10;

// A missing attribute is a normal state, meaning nothing is pending, and gives no value. Text that
// is present must be a whole number from 0 to the calendar's maximum, otherwise the exception
// carries the attribute name and text for the message.
std::optional<engine::DateTime> ReadTicks(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        return std::nullopt;
    const std::optional<std::int64_t> ticks = engine::ParseLong(attribute.value());
    if (!ticks || *ticks < 0 || *ticks > engine::kMaxDateTimeTicks)
        throw std::invalid_argument(std::string("has ") + name + "=\"" + attribute.value() +
                                    "\", which is not a tick count of the calendar");
    return engine::DateTime(*ticks, engine::DateTimeKind::Utc);
}

/// "hh:mm:ss" with whole hours rounded down ({0:00}:{1:00}:{2:00}).
std::string FormatSpan(engine::TimeSpan span) {
    // Hours come from the total, so spans over a day do not wrap: one day, two hours and five
    // minutes gives "26:05:00".
    const double hours = std::floor(span.TotalHours());
    char text[64];
    std::snprintf(text, sizeof text, "%02.0f:%02d:%02d", hours, std::abs(span.Minutes()), std::abs(span.Seconds()));
    return text;
}

// Without a loaded project the cooldown falls back to 30 minutes.
int RefillingMinutes() {
    if (const Project* project = Project::main.Get())
        return project->refilling_time;
    return 30;
}

} // namespace

// The back reference is weak because the profile owns this task; a shared one would form a cycle
// and neither would be freed.
CurrentUser::LifeSystemTask::LifeSystemTask(std::weak_ptr<CurrentUser> owner) : ScheduledTask("Life"), user(owner) {}

std::shared_ptr<CurrentUser> CurrentUser::LifeSystemTask::Owner() const { return user.lock(); }

// OnStart and Update use this stricter check because they save on their own. Calls made on a
// profile directly use Owner, which accepts a profile that is not the loaded one.
std::shared_ptr<CurrentUser> CurrentUser::LifeSystemTask::CurrentOwner() const {
    std::shared_ptr<CurrentUser> owner = user.lock();
    return owner && owner == CurrentUser::main() ? owner : nullptr;
}

void CurrentUser::LifeSystemTask::Serialize(pugi::xml_node& element) const {
    if (nextLifeTime)
        element.append_attribute("time").set_value(std::to_string(nextLifeTime->Ticks()).c_str());
    if (unlimitedLivesEnd)
        element.append_attribute("unlimited").set_value(std::to_string(unlimitedLivesEnd->Ticks()).c_str());
}

void CurrentUser::LifeSystemTask::Deserialize(const pugi::xml_node& element) {
    nextLifeTime = ReadTicks(element, "time");
    unlimitedLivesEnd = ReadTicks(element, "unlimited");
}

// Below capacity, the first call falls at the end of unlimited lives or at the pending life. A
// pending time read from the saved profile is kept even if it has passed, so Update can credit the
// cooldowns that ran meanwhile.
std::optional<ScheduledTask::NextCall> CurrentUser::LifeSystemTask::OnStart(engine::DateTime time) {
    // A profile replaced while its task waited for the time must not save over the loaded one.
    const std::shared_ptr<CurrentUser> owner = CurrentOwner();
    if (!owner)
        return std::nullopt;
    // Set before any tick can run, since Update and UpdateNotification calculate with it. The
    // minutes are widened to 64 bits first so the product is not computed in int.
    cooldownTime = engine::TimeSpan(std::int64_t{RefillingMinutes()} * engine::kTicksPerMinute);
    const auto tick = [this] { Update(); };
    if (owner->Item(lifeID) < owner->Item(slotID)) {
        if (unlimitedLivesEnd)
            return NextCall{*unlimitedLivesEnd, tick};
        if (!nextLifeTime) {
            // The new pending time is saved at once, so a restart continues this cooldown instead
            // of beginning another.
            nextLifeTime = time + cooldownTime;
            owner->Save();
            UpdateNotification();
        }
        return NextCall{*nextLifeTime, tick};
    }
    // With full lives there is no known moment to wait for, so the task looks again every second
    // to notice a drop.
    return NextCall{time.AddSeconds(1), tick};
}

void CurrentUser::LifeSystemTask::Update() {
    const std::shared_ptr<CurrentUser> owner = CurrentOwner();
    if (!owner) {
        TrueTime::Unschedule(*this);
        return;
    }
    const auto tick = [this] { Update(); };
    const engine::DateTime now = TrueTime::Now();
    // While an end is set, this branch returns before the refill code. Once the end has passed it
    // is cleared, and the next tick resumes normal refilling.
    if (unlimitedLivesEnd) {
        if (*unlimitedLivesEnd <= now) {
            unlimitedLivesEnd.reset();
            SetNextCall(tick, 1.0);
        } else {
            SetNextCall(tick, *unlimitedLivesEnd);
            UpdateNotification();
        }
        owner->Save();
        return;
    }
    const int life = owner->Item(lifeID);
    const int slot = owner->Item(slotID);
    // Full lives must leave no pending time, because IsFull judges by that field alone.
    if (life >= slot) {
        nextLifeTime.reset();
        SetNextCall(tick, 1.0);
        return;
    }
    if (nextLifeTime) {
        // Every cooldown that has fully passed brings one life back, up to the capacity.
        const std::int64_t missing = std::int64_t{slot} - life;
        std::int64_t added = 0;
        if (*nextLifeTime < now) {
            const std::int64_t cooldown = cooldownTime.Ticks();
            const std::int64_t late = (now - *nextLifeTime).Ticks();
            // Counts started cooldowns after the due time, with the due life as the first. With a
            // 30-minute cooldown, 70 minutes late gives 2 + 1 = 3 lives; exactly 30 minutes late
            // gives 1, because of the subtracted tick. A cooldown of zero or less fills up at
            // once, which also avoids the division.
            added = cooldown > 0 ? std::min(missing, (late - 1) / cooldown + 1) : missing;
            const std::int64_t step = added * std::max<std::int64_t>(cooldown, 0);
            // The pending time advances by whole cooldowns from its old value, not from now, so
            // partial progress is kept: due at 12:00, now 13:10, 3 lives added, next at 13:30. The
            // comparison caps the result before the addition could pass the calendar's end.
            nextLifeTime = step > engine::kMaxDateTimeTicks - nextLifeTime->Ticks() ? engine::DateTime::MaxValue()
                                                                                    : nextLifeTime->AddTicks(step);
        }
        owner->Item(lifeID, static_cast<int>(life + added));
        if (life + added >= slot)
            nextLifeTime.reset();
        UpdateNotification();
        ItemCountersHook::RefreshAll();
    } else {
        // Lives are missing but nothing is pending, as after a drop from full, so a whole cooldown
        // starts now.
        nextLifeTime = now + cooldownTime;
        UpdateNotification();
    }
    if (nextLifeTime) {
        SetNextCall(tick, *nextLifeTime);
        owner->Save();
    } else {
        SetNextCall(tick, 1.0);
    }
}

void CurrentUser::LifeSystemTask::BurnLife() {
    const std::shared_ptr<CurrentUser> owner = Owner();
    if (!owner)
        return;
    // During unlimited lives the count is left alone and nothing is saved.
    if (TrueTime::IsKnown() && GetUnlimitedHours() > 0)
        return;
    const int life = owner->Item(lifeID);
    if (life >= 1)
        owner->Item(lifeID, life - 1);
    owner->Item(lifeID, kLivesAfterBurn);
    owner->Save();
    UpdateNotification();
}

void CurrentUser::LifeSystemTask::Refuel() {
    const std::shared_ptr<CurrentUser> owner = Owner();
    if (!owner)
        return;
    const int slot = owner->Item(slotID);
    // Only raises the count; lives above the capacity are kept.
    if (owner->Item(lifeID) < slot)
        owner->Item(lifeID, slot);
    // Cleared here because Update is skipped while the time is unknown, and UpdateNotification
    // cancels the reminder only when it finds nothing pending.
    nextLifeTime.reset();
    // Without the time there is nothing to tick; the refill is saved all the same.
    if (TrueTime::IsKnown())
        Update();
    owner->Save();
    UpdateNotification();
}

void CurrentUser::LifeSystemTask::SetUnlimitedLives(double hours) {
    // Now throws before the assignment, so a failure leaves the old end in place. The new end
    // replaces a running period rather than extending it: one hour requested with 20 left ends in
    // one hour. It is set before Refuel so that Update schedules for it.
    unlimitedLivesEnd = TrueTime::Now().AddHours(hours);
    Refuel();
}

double CurrentUser::LifeSystemTask::GetUnlimitedHours() const {
    if (!TrueTime::IsKnown() || !unlimitedLivesEnd)
        return 0;
    // Stays negative after the end until Update clears it, so callers test for more than 0.
    return (*unlimitedLivesEnd - TrueTime::Now()).TotalHours();
}

bool CurrentUser::LifeSystemTask::HasLife() const {
    if (GetUnlimitedHours() > 0)
        return true;
    const std::shared_ptr<CurrentUser> owner = Owner();
    return owner && owner->Item(lifeID) > 0;
}

bool CurrentUser::LifeSystemTask::IsFull() const { return !nextLifeTime; }

double CurrentUser::LifeSystemTask::GetLifeProgression() const {
    if (!TrueTime::IsKnown())
        return 0;
    const std::shared_ptr<CurrentUser> owner = Owner();
    const engine::DateTime now = TrueTime::Now();
    // Nothing to wait for counts as complete, including a due life that Update has not credited
    // yet.
    if (!nextLifeTime || !owner || owner->Item(lifeID) >= owner->Item(slotID) || *nextLifeTime <= now)
        return 1;
    const double cooldown = cooldownTime.TotalMinutes();
    if (cooldown <= 0)
        return 1;
    // With 12 of 30 minutes left this gives 1 - 12 / 30 = 0.6.
    return 1 - (*nextLifeTime - now).TotalMinutes() / cooldown;
}

std::string CurrentUser::LifeSystemTask::GetTimer() const {
    if (GetUnlimitedHours() > 0)
        return FormatSpan(*unlimitedLivesEnd - TrueTime::Now());
    if (TrueTime::IsKnown() && nextLifeTime) {
        const std::shared_ptr<CurrentUser> owner = Owner();
        const engine::DateTime now = TrueTime::Now();
        // A due life or full count shows the whole cooldown instead of a zero or negative time.
        if (!owner || owner->Item(lifeID) >= owner->Item(slotID) || *nextLifeTime <= now)
            return FormatSpan(cooldownTime);
        return FormatSpan(*nextLifeTime - now);
    }
    // Also reached when the time is known but no life is pending.
    return "...";
}

// Aims at the moment the last missing life returns. With capacity 5, 2 lives, the next due at
// 12:00 and a 30-minute cooldown, two more cooldowns follow it, giving 13:00.
void CurrentUser::LifeSystemTask::UpdateNotification() const {
    const std::shared_ptr<CurrentUser> owner = Owner();
    if (!owner || unlimitedLivesEnd || !nextLifeTime) {
        Notifications::CancelNotification(kReminder);
        return;
    }
    // Every missing life after the pending one takes one more cooldown.
    const std::int64_t more = std::int64_t{owner->Item(slotID)} - owner->Item(lifeID) - 1;
    std::int64_t extra = 0;
    // The offset can be negative when the count has reached the capacity, so the sum is checked
    // against both ends of the calendar, after the product itself is checked for overflow.
    if (__builtin_mul_overflow(cooldownTime.Ticks(), more, &extra) || extra > engine::kMaxDateTimeTicks ||
        extra < -nextLifeTime->Ticks() || extra > engine::kMaxDateTimeTicks - nextLifeTime->Ticks())
        return; // no calendar time for it
    Notifications::ScheduleNotificationUTC(kReminder, nextLifeTime->AddTicks(extra),
                                           LocalizationAssistant::GetPhrase("notifications/lives-title"),
                                           LocalizationAssistant::GetPhrase("notifications/lives-message"));
}
