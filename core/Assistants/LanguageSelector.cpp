/*
 * Connects two buttons to the choice of language. A click runs Next or Previous, both of which end
 * in Step; that finds the neighbour of the current language in the main LocalizationAssistant's
 * list, has it learned there and then refreshes the item counters.
 */
#include "core/Assistants/LanguageSelector.h"

#include "engine/data/FieldCodec.h"
#include "engine/ui/Button.h"

#include "core/Assistants/ItemCountersHook.h"
#include "core/Assistants/LocalizationAssistant.h"

#include <algorithm>
#include <cstddef>
#include <vector>

ENGINE_REGISTER(LanguageSelector) {
    type.Field("next", &LanguageSelector::next).Field("previous", &LanguageSelector::previous);
    type.Method("Next", &LanguageSelector::Next).Method("Previous", &LanguageSelector::Previous);
}

void LanguageSelector::Awake() {
    // Bound to this object: the buttons stop calling it once it is destroyed.
    if (engine::Button* button = next.Get())
        button->onClick.Add(*this, &LanguageSelector::Next);
    if (engine::Button* button = previous.Get())
        button->onClick.Add(*this, &LanguageSelector::Previous);
}

void LanguageSelector::Step(int direction) {
    LocalizationAssistant* localization = LocalizationAssistant::main.Get();
    if (!localization || localization->languages.empty())
        return;
    const std::vector<engine::SystemLanguage>& list = localization->languages;
    // Signed, because a step back from index 0 passes through -1.
    const auto count = static_cast<std::ptrdiff_t>(list.size());
    const auto found = std::find(list.begin(), list.end(), localization->current_language);
    std::ptrdiff_t index = 0;
    // Adding count keeps the remainder from going negative. With three languages, back from index
    // 0 gives (0 - 1 + 3) % 3 = 2, and forward from index 2 gives (2 + 1 + 3) % 3 = 0.
    if (found == list.end())
        index = direction > 0 ? 0 : count - 1;
    else
        index = ((found - list.begin()) + (direction > 0 ? 1 : -1) + count) % count;
    localization->LearnLanguage(list[static_cast<std::size_t>(index)]);
    // Comes after LearnLanguage so that a listener which looks up phrases sees the new language.
    ItemCountersHook::RefreshAll();
}
