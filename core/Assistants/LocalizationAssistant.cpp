/*
 * Chooses the language, loads its phrase file and answers phrase lookups. Awake passes the result
 * of ChooseLanguage to LearnLanguage, which records the language, stores its name in the
 * preferences and swaps in the table from ReadPhraseFile. Lookups then work on that one table
 * until the next language is learned. The static functions reach the instance through `main` and
 * have a fallback result for when there is none.
 */
#include "core/Assistants/LocalizationAssistant.h"

#include "engine/base/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/PathPart.h"
#include "engine/base/Xml.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Prefs.h"
#include "engine/data/Resources.h"

#include <algorithm>

namespace {

constexpr const char* kLog = "Localization: ";

bool Supports(const std::vector<engine::SystemLanguage>& list, engine::SystemLanguage language) {
    return std::find(list.begin(), list.end(), language) != list.end();
}

std::string NameOf(engine::SystemLanguage language) { return engine::kSystemLanguageTable.ToString(language); }

// Scene data names languages by their names. A name that is not a language is logged and
// left out, so the rest of the data still loads.
std::optional<engine::SystemLanguage> ReadLanguage(std::string_view text, const char* field) {
    const std::optional<engine::SystemLanguage> language = LocalizationAssistant::LanguageFromName(text);
    if (!language)
        engine::Log::Error(std::string("LocalizationAssistant: ") + engine::QuoteForLog(text) + " in \"" + field +
                           "\" is not a language name; it is left out.");
    return language;
}

} // namespace

ENGINE_REGISTER(LocalizationAssistant) {
    type.Property(
            "languages",
            [](const LocalizationAssistant& self) {
                std::vector<std::string> names;
                for (const engine::SystemLanguage language : self.languages)
                    names.push_back(NameOf(language));
                return names;
            },
            [](LocalizationAssistant& self, std::vector<std::string> names) {
                // The loaded names replace the list instead of extending it. Their order is kept,
                // and it matters: ChooseLanguage may fall back to the first entry.
                self.languages.clear();
                for (const std::string& text : names)
                    if (const auto language = ReadLanguage(text, "languages"))
                        self.languages.push_back(*language);
            })
        .Property(
            "default_language", [](const LocalizationAssistant& self) { return NameOf(self.default_language); },
            [](LocalizationAssistant& self, std::string text) {
                // An unknown name leaves default_language at the value it already had.
                if (const auto language = ReadLanguage(text, "default_language"))
                    self.default_language = *language;
            })
        .Field("use_system_language_by_default", &LocalizationAssistant::use_system_language_by_default);
}

// The comparison is exact, so "english" does not find "English". Stored preferences, scene data
// and LearnLanguageByName all turn text into a language here.
std::optional<engine::SystemLanguage> LocalizationAssistant::LanguageFromName(std::string_view text) {
    for (const auto& entry : engine::kSystemLanguageTable.Entries())
        if (entry.name == text)
            return entry.value;
    return std::nullopt;
}

// `languages` and the default settings have to be filled in before this runs, since the choice
// depends on them.
void LocalizationAssistant::Awake() { LearnLanguage(ChooseLanguage()); }

// Takes the stored language if its name is valid, otherwise the system or default language, and
// then narrows the result to the supported list. The support check covers a stored language too,
// as the list may no longer contain it.
engine::SystemLanguage LocalizationAssistant::ChooseLanguage() {
    std::optional<engine::SystemLanguage> chosen;
    if (engine::Prefs::HasKey(kLanguagePref)) {
        // Only a language name is taken: the stored text is never trusted as a path part.
        const std::string stored = engine::Prefs::GetString(kLanguagePref);
        chosen = LanguageFromName(stored);
        if (!chosen)
            engine::Log::Warning(std::string(kLog) + "the stored \"Language\" " + engine::QuoteForLog(stored) +
                                 " is not a language name; the language is chosen again.");
    }
    if (!chosen) {
        chosen = use_system_language_by_default ? engine::Application::systemLanguage() : default_language;
        // This stores the choice before the support check. When Awake is the caller, LearnLanguage
        // then overwrites it with the language finally used.
        if (const auto languageName = engine::kSystemLanguageTable.Name(*chosen))
            engine::Prefs::SetString(kLanguagePref, *languageName);
    }
    // With French and German listed, in that order, and Spanish chosen, the result is French; had
    // English been listed anywhere, it would be English.
    if (!Supports(languages, *chosen)) {
        if (Supports(languages, engine::SystemLanguage::English))
            chosen = engine::SystemLanguage::English;
        else if (!languages.empty())
            chosen = languages.front();
        else
            // Nothing is listed as supported: English is the language every phrase file exists in.
            chosen = engine::SystemLanguage::English;
    }
    return *chosen;
}

// The name is checked first, so a value outside the table changes neither the current language,
// the preference nor the phrases. The name also forms the phrase file's path.
void LocalizationAssistant::LearnLanguage(engine::SystemLanguage language) {
    const std::optional<std::string_view> languageName = engine::kSystemLanguageTable.Name(language);
    if (!languageName) {
        engine::Log::Error(std::string(kLog) + "cannot learn the language " + NameOf(language) +
                           ": it is not a language of the list.");
        return;
    }
    current_language = language;
    engine::Prefs::SetString(kLanguagePref, *languageName);
    // An empty optional means "keep the old phrases", while an empty table replaces them. In both
    // cases the current language and the stored preference have already changed.
    if (std::optional<PhraseTable::Phrases> read = ReadPhraseFile(*languageName))
        phrases = std::move(*read);
}

// Separates two kinds of failure for LearnLanguage: a file that cannot be read or parsed gives
// nullopt, and a missing or empty file gives an empty table. The first keeps the previous phrases,
// the second clears them so that lookups return their keys.
std::optional<PhraseTable::Phrases> LocalizationAssistant::ReadPhraseFile(std::string_view languageName) {
    const std::string path = std::string(kPhraseFolder) + std::string(languageName);
    std::optional<std::string> text;
    try {
        text = engine::Resources::LoadText(path);
    } catch (const engine::IoError& e) {
        engine::Log::Error(std::string(kLog) + "cannot read the phrase file " + engine::QuoteForLog(path) + ": " +
                           e.what() + "; the phrases stay as they were.");
        return std::nullopt;
    }
    if (!text) {
        engine::Log::Error(std::string(kLog) + "there is no phrase file " + engine::QuoteForLog(path) +
                           "; every text shows its key.");
        return PhraseTable::Phrases{};
    }
    if (text->empty()) {
        engine::Log::Warning(std::string(kLog) + "the phrase file " + engine::QuoteForLog(path) +
                             " is empty; every text shows its key.");
        return PhraseTable::Phrases{};
    }
    // Errors name the file as it is in the resources ("Languages/English.xml").
    std::string file = path;
    // The path used for loading has no extension. If the lookup finds no file, messages fall back
    // to that shorter path.
    if (const auto found = engine::Resources::FindFile(path))
        file = std::string(kPhraseFolder) + found->filename().string();
    try {
        return PhraseTable::Parse(*text, file);
    } catch (const engine::XmlError& e) {
        engine::Log::Error(std::string(kLog) + "the phrase file " + e.what() + "; the phrases stay as they were.");
        return std::nullopt;
    }
}

// A missing key is added with itself as its text, so the caller gets a reference that can be
// assigned to. Looking up "a/b" in an empty table returns "a/b" and leaves that entry behind.
// Entries added this way are lost when LearnLanguage replaces the table.
std::string& LocalizationAssistant::operator[](std::string_view key) {
    auto it = phrases.find(key);
    if (it == phrases.end())
        it = phrases.emplace(std::string(key), std::string(key)).first;
    return it->second;
}

// Adds nothing, unlike operator[], so null tells that the key is absent. A key that operator[] has
// already filled in is found, with the key as its text. Do not keep the pointer past a
// LearnLanguage call, which replaces the table.
const std::string* LocalizationAssistant::Find(std::string_view key) const {
    const auto it = phrases.find(key);
    return it == phrases.end() ? nullptr : &it->second;
}

// Returns a copy, which stays valid when the language changes. Without a main instance the key
// itself is the answer, the same text a missing phrase gives.
std::string LocalizationAssistant::GetPhrase(std::string_view key) {
    LocalizationAssistant* localization = main.Get();
    return localization ? (*localization)[key] : std::string(key);
}

std::optional<std::string> LocalizationAssistant::CurrentLanguageName() {
    const LocalizationAssistant* localization = main.Get();
    if (!localization)
        return std::nullopt;
    return NameOf(localization->current_language);
}

// True means that the name was recognised and LearnLanguage was called, not that a phrase file was
// loaded; a failed read is only logged.
bool LocalizationAssistant::LearnLanguageByName(std::string_view languageName) {
    LocalizationAssistant* localization = main.Get();
    const std::optional<engine::SystemLanguage> language = LanguageFromName(languageName);
    if (!localization || !language)
        return false;
    localization->LearnLanguage(*language);
    return true;
}
