#pragma once

#include "engine/runtime/FieldInfo.h"
#include "engine/runtime/TypeInfo.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"
#include "core/Assistants/ILocalized.h"
#include "profile/Profile/ItemID.h"

#include <functional>
#include <string>
#include <vector>

/// The starting count of one item for a new profile.
struct InitialItem {
    ENGINE_STRUCT(InitialItem)
    ItemID type = ItemID::coin;
    int initialCount = 0;
};

/// The match-three scene's profile manager. When created it loads the stored profile into
/// `CurrentUser::main()`, saves it whenever a page is shown, and registers the profile's debug
/// commands; when the scene starts it asks for the three come-back reminders.
class ProfileAssistant : public SingletonAssistant<ProfileAssistant>, public ILocalized {
    ENGINE_OBJECT(ProfileAssistant, engine::Behaviour)

public:
    ProfileAssistant() = default;

    // --- Settings (scene data) ---
    std::vector<InitialItem> firstStartInventory; // the first entry of a type gives its starting count

    bool isConnecting = false; // while true, pages shown do not save the profile; nothing sets it

    std::vector<std::string> RequriedLocalizationKeys() const override;

    /// Forgets the saved session and the stored profile, and makes a fresh profile current
    /// (written at the next save point); the item counters refresh.
    void ClearData();
    /// Raises every known level's best score of 0 or less to 1, then saves.
    void UnlockAllLevels();
    /// The lives task's refuel, unlimited lives for an hour or a day (the scene's buttons).
    void RefuelLives();
    void SetUnlimitedLivesHour();
    void SetUnlimitedLivesDay();

    /// Where the number of known levels comes from (the level list installs it). With nothing
    /// installed it is read from the text resource "Levels/count" (1000 when missing).
    static void SetLevelCountSource(std::function<int()> source);
    static int LevelCount();

    /// Loads the profile, subscribes to pages shown and registers the debug commands.
    void Awake() override;
    /// Asks for the reminders "IMissYou1".."IMissYou3".
    void Start() override;

private:
    void SaveOnPageShown();
};
