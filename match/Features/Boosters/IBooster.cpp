/*
 * Gives boosters their shared lookups and texts. Each phrase key is built by `KeyFor` from a
 * pattern and the item's name, so two boosters with the same `itemID` share their phrases. `Title`
 * and `Description` fall back to the stored strings when `localized` is off, while the first
 * message is looked up by key in either case.
 */
#include "match/Features/Boosters/IBooster.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"

#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"
#include "core/Assistants/LocalizationAssistant.h"

ENGINE_REGISTER(IBooster) {
    type.Field("localized", &IBooster::localized)
        .Field("itemID", &IBooster::itemID)
        .Field("icon", &IBooster::icon)
        .Field("title", &IBooster::title)
        .Field("description", &IBooster::description);
}

void IBooster::Initialize() {
    ILiveContent::Initialize();
    animator = gameObject().GetComponent<ContentAnimator>();
    sound = gameObject().GetComponent<ContentSound>();
}

std::string IBooster::FirstMessage() const { return LocalizationAssistant::GetPhrase(FirstMessageLocalizedKey()); }

std::vector<std::string> IBooster::RequriedLocalizationKeys() const {
    std::vector<std::string> keys{FirstMessageLocalizedKey()};
    if (localized) {
        keys.push_back(KeyFor(titleLocalizationKey));
        keys.push_back(KeyFor(descriptionLocalizationKey));
    }
    return keys;
}

std::string IBooster::Title() const {
    return localized ? LocalizationAssistant::GetPhrase(KeyFor(titleLocalizationKey)) : title;
}

std::string IBooster::Description() const {
    return localized ? LocalizationAssistant::GetPhrase(KeyFor(descriptionLocalizationKey)) : description;
}

std::string IBooster::AnalyticsItem() const { return "ItemID:" + kItemIDTable.ToString(itemID); }

std::string IBooster::KeyFor(std::string_view format) const {
    std::string key(format);
    const std::string item = kItemIDTable.ToString(itemID);
    // The 3 is the length of "{0}". The search resumes behind the inserted name, so a name holding
    // "{0}" cannot loop forever: in "booster/item/{0}/title" the mark is at 13, and a four-letter
    // name resumes at 17.
    for (std::size_t at = key.find("{0}"); at != std::string::npos; at = key.find("{0}", at + item.size()))
        key.replace(at, 3, item);
    return key;
}
