#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/ILiveContent.h"
#include "profile/Profile/ItemID.h"

#include <string>
#include <string_view>
#include <vector>

class ContentAnimator;
class ContentSound;

/// Base of the boosters: templates of `Content`, each tied to one inventory item, which one use
/// spends. `BoosterAssistant::Run` makes a live copy, initialises it and runs its `Logic`.
class IBooster : public ILiveContent {
    ENGINE_OBJECT(IBooster, ILiveContent)

public:
    static constexpr const char* editLocalizationPattern = "booster/item/{0}/";
    static constexpr const char* titleLocalizationKey = "booster/item/{0}/title";
    static constexpr const char* descriptionLocalizationKey = "booster/item/{0}/description";
    static constexpr const char* firstMessageKeyFormat = "booster/item/{0}/1message";

    IBooster() = default;

    // --- Settings (template data) ---
    bool localized = false; // title and description come from the phrase tables
    ItemID itemID = ItemID::coin;
    std::string icon; // sprite name shown on the booster's buttons
    std::string title;
    std::string description;

    // --- Looked up by Initialize ---
    engine::Ref<ContentAnimator> animator;
    engine::Ref<ContentSound> sound;

    /// The live-object initialisation, then the `animator` and `sound` lookups.
    void Initialize() override;
    /// The booster's work; `BoosterAssistant::Run` waits for its end.
    virtual engine::Routine Logic() = 0;
    /// The phrase of `FirstMessageLocalizedKey()`.
    virtual std::string FirstMessage() const;
    /// The first-message key, then (when `localized`) the title and description keys.
    virtual std::vector<std::string> RequriedLocalizationKeys() const;
    virtual std::vector<std::string> GetAnimationNames() const { return {}; }
    virtual std::vector<std::string> GetSoundNames() const { return {}; }
    /// Whether the run that just ended spends the item (a cancelled pick does not).
    virtual bool ConsumesItem() const { return true; }

    /// `firstMessageKeyFormat` for this booster's item.
    std::string FirstMessageLocalizedKey() const { return KeyFor(firstMessageKeyFormat); }
    /// The title shown on buttons: the phrase of the title key when `localized`, else `title`.
    std::string Title() const;
    std::string Description() const;
    /// "ItemID:" followed by the item's name, the analytics item of every booster event.
    std::string AnalyticsItem() const;
    /// `format` with "{0}" replaced by the name of `itemID`.
    std::string KeyFor(std::string_view format) const;
};
