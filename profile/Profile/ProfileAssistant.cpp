/*
 * Connects the loaded profile to the scene: Awake reads it from the preferences and makes it
 * current, and each page shown afterwards saves it unless isConnecting is set. Buttons and debug
 * commands look the current profile up again when they run, because clearing data replaces it.
 * Lives commands are passed to the profile's own task, while coins and other items are changed in
 * the inventory directly. Start separately schedules the come-back reminders, which do not depend
 * on the profile.
 */
#include "profile/Profile/ProfileAssistant.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Prefs.h"
#include "engine/data/Resources.h"
#include "engine/runtime/Time.h"

#include "core/Assistants/ItemCountersHook.h"
#include "core/Assistants/LocalizationAssistant.h"
#include "core/DebugPanel/DebugPanel.h"
#include "core/UI/UIAssistant.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/LifeSystemTask.h"
#include "profile/Profile/UserUtils.h"
#include "services/Features/Notifications/Notifications.h"

#include <utility>

ENGINE_STRUCT_REGISTER(InitialItem) {
    type.Field("type", &InitialItem::type).Field("initialCount", &InitialItem::initialCount);
}

// Members are registered under text names, so renaming a C++ member does not change the name that
// scene data uses, but editing the string does.
ENGINE_REGISTER(ProfileAssistant) {
    type.Field("firstStartInventory", &ProfileAssistant::firstStartInventory)
        .Field("isConnecting", &ProfileAssistant::isConnecting);
    type.Method("ClearData", &ProfileAssistant::ClearData)
        .Method("UnlockAllLevels", &ProfileAssistant::UnlockAllLevels)
        .Method("RefuelLives", &ProfileAssistant::RefuelLives)
        .Method("SetUnlimitedLivesHour", &ProfileAssistant::SetUnlimitedLivesHour)
        .Method("SetUnlimitedLivesDay", &ProfileAssistant::SetUnlimitedLivesDay);
}

namespace {

/// The match-three session saved by the level session (its stored preference).
constexpr const char* kSavedSessionKey = "lastSession";

// A function-local static is built on first use, so a source can be installed at any point of
// start-up, whatever the initialisation order.
std::function<int()>& LevelCountSource() {
    static std::function<int()> source;
    return source;
}

/// The default level count: the level list's own rule for its count resource.
int LevelCountFromResource() {
    const std::optional<std::string> text = engine::Resources::LoadText("Levels/count");
    if (!text)
        return 1000;
    // Text that is not a number counts as 0 levels, unlike a missing resource.
    return engine::ParseInt(*text).value_or(0);
}

/// The profile's lives task; null when no profile is loaded.
CurrentUser::LifeSystemTask* Lives() {
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    return user ? user->lifeSystem.get() : nullptr;
}

} // namespace

// Lists the phrases fetched by the lives reminder and by Start. Start builds its message keys from
// a number, so another reminder there needs its key added here too.
std::vector<std::string> ProfileAssistant::RequriedLocalizationKeys() const {
    return {"notifications/lives-title",         "notifications/lives-message",
            "notifications/i-miss-you-title",    "notifications/i-miss-you-message1",
            "notifications/i-miss-you-message2", "notifications/i-miss-you-message3"};
}

void ProfileAssistant::SetLevelCountSource(std::function<int()> source) { LevelCountSource() = std::move(source); }

int ProfileAssistant::LevelCount() {
    if (const auto& source = LevelCountSource())
        return source();
    return LevelCountFromResource();
}

void ProfileAssistant::ClearData() {
    engine::Prefs::DeleteKey(kSavedSessionKey);
    engine::Prefs::Save();
    UserUtils::RemoveProfileFromDevice();
    // Once the fresh profile is current, the old one's lives task no longer matches the loaded
    // profile and stops itself at its next call.
    CurrentUser::SetMain(CurrentUser::Create());
    ItemCountersHook::RefreshAll();
}

void ProfileAssistant::UnlockAllLevels() {
    // The copied pointer keeps this profile alive through the loop and the save.
    const std::shared_ptr<CurrentUser> user = CurrentUser::main();
    if (!user)
        return;
    const int count = LevelCount();
    // Levels count from 1. Better scores stay as they are, and 1 is the lowest score that counts
    // as complete; with 1000 levels and no higher record, the player's level becomes 1001. A count
    // of 0 skips the loop and only saves.
    for (int level = 1; level <= count; ++level)
        if (user->GetScore(level) <= 0)
            user->UpdateLevelStatistic(level, [](User::LevelStatistic& record) { record.bestScore = 1; });
    user->Save();
}

void ProfileAssistant::RefuelLives() {
    if (CurrentUser::LifeSystemTask* lives = Lives())
        lives->Refuel();
}

void ProfileAssistant::SetUnlimitedLivesHour() {
    // The exception for an unknown time is not caught here and reaches the caller.
    if (CurrentUser::LifeSystemTask* lives = Lives())
        lives->SetUnlimitedLives(1);
}

void ProfileAssistant::SetUnlimitedLivesDay() {
    // Counted from now, so it replaces an hour that is still running.
    if (CurrentUser::LifeSystemTask* lives = Lives())
        lives->SetUnlimitedLives(24);
}

void ProfileAssistant::SaveOnPageShown() {
    if (isConnecting)
        return;
    const std::shared_ptr<CurrentUser> user = CurrentUser::main();
    if (!user)
        return;
    // Only a failed write is absorbed; other exceptions still leave the handler.
    try {
        user->Save();
    } catch (const engine::IoError& e) {
        // The page still shows; the profile stays in memory for the next save point.
        engine::Log::Error(std::string("profile: cannot save: ") + e.what());
    }
}

void ProfileAssistant::Awake() {
    // Comes before the registrations because their handlers read the current profile. An
    // unreadable stored profile yields a fresh one, so there is something to save when the first
    // page is shown.
    CurrentUser::SetMain(UserUtils::ReadProfileFromDevice());

    const engine::Ref<engine::Object> self(this);
    UIAssistant::onShowPage.Add(self, [this](const UIAssistant::Page&) { SaveOnPageShown(); });
    DebugPanel::AddDevelopmentDelegate("Clear Data", self, [this] { ClearData(); });
    DebugPanel::AddDevelopmentDelegate("Unlock all levels", self, [this] { UnlockAllLevels(); });
    DebugPanel::AddDevelopmentDelegate("Add Lifes", self, [] {
        if (CurrentUser::LifeSystemTask* lives = Lives())
            lives->Refuel();
    });
    DebugPanel::AddDevelopmentDelegate("Add Coins", self, [] {
        // Changes memory only; the coins are stored at the next save point.
        if (const std::shared_ptr<CurrentUser> user = CurrentUser::main())
            (*user)[ItemID::coin] += 100;
    });
    DebugPanel::AddDevelopmentDelegate("Add Some Stuff", self, [] {
        const std::shared_ptr<CurrentUser> user = CurrentUser::main();
        if (!user)
            return;
        // Lives and their capacity are left out so that this command does not disturb the refill
        // timing. An item not yet in the inventory gets its starting count first, so one without a
        // configured entry goes from 1 to 11.
        for (const auto& entry : kItemIDTable.Entries())
            if (entry.value != ItemID::life && entry.value != ItemID::lifeslot)
                (*user)[entry.value] += 10;
        ItemCountersHook::RefreshAll();
    });
}

void ProfileAssistant::Start() {
    struct Reminder {
        int number;
        engine::TimeSpan after;
    };
    // The delays differ only in their last part, which keeps the three reminders from falling on
    // the same moment.
    const Reminder reminders[] = {
        {1, engine::TimeSpan(3, 0, 0, 0)}, {2, engine::TimeSpan(3, 0, 0, 12)}, {3, engine::TimeSpan(3, 0, 0, 24)}};
    // These reminders use the device's local clock, so they work without TrueTime, unlike the
    // lives reminder, which is scheduled in UTC.
    const engine::DateTime now(engine::Time::LocalNowTicks(), engine::DateTimeKind::Local);
    for (const Reminder& reminder : reminders) {
        // One number selects both the identifier and the phrase: 2 gives "IMissYou2" and the key
        // ending in "message2".
        const std::string number = std::to_string(reminder.number);
        Notifications::ScheduleNotification(
            "IMissYou" + number, now + reminder.after,
            LocalizationAssistant::GetPhrase("notifications/i-miss-you-title"),
            LocalizationAssistant::GetPhrase("notifications/i-miss-you-message" + number));
    }
}
