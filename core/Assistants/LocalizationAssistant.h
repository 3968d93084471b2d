#pragma once

#include "engine/platform/Application.h"

#include "core/Assistants/GameCore/SingletonAssistant.h"
#include "core/Assistants/PhraseTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The match-three scene's phrases: the table of the language in use, read from the text
/// resource "Languages/<language name>", answering lookups by key. A key without a phrase shows
/// as the key itself.
///
/// The language is chosen once, when the object is created: the stored "Language" when it holds
/// a language name, else the device's language (or `default_language`); then English, then the
/// first of `languages`, when the choice is not supported.
///
/// Phrase files are packaged data. A missing or empty one leaves the table empty, so every
/// lookup shows its key; one that is not a phrase file is logged with its file and line:column
/// and leaves the table as it was. Either way the scene goes on.
class LocalizationAssistant : public SingletonAssistant<LocalizationAssistant> {
    ENGINE_OBJECT(LocalizationAssistant, engine::Behaviour)

public:
    static constexpr const char* kLanguagePref = "Language";   // stored preference: the language's name
    static constexpr const char* kPhraseFolder = "Languages/"; // resource folder of the phrase files

    LocalizationAssistant() = default;

    // --- Settings (scene data) ---
    /// The supported languages, in order. Data names them ("German"); a name that is not a
    /// language is logged and left out.
    std::vector<engine::SystemLanguage> languages;
    /// The language of a first start when the device's language is not followed.
    engine::SystemLanguage default_language = engine::SystemLanguage::English;
    bool use_system_language_by_default = true; // a first start follows the device's language

    // --- State ---
    engine::SystemLanguage current_language = engine::SystemLanguage::English; // chosen at Awake
    PhraseTable::Phrases phrases; // key -> text; empty until a language is learned

    /// Chooses the language and learns it.
    void Awake() override;

    /// The phrase for `key`. A key without a phrase is added with itself as its text, which is
    /// returned. Assigning to the result adds or replaces the phrase in memory. The reference is
    /// valid until the table changes (the next `LearnLanguage`).
    std::string& operator[](std::string_view key);
    /// The phrase for `key`; null when the table has none (adds nothing).
    const std::string* Find(std::string_view key) const;

    /// `main[key]`; the key itself when there is no LocalizationAssistant.
    static std::string GetPhrase(std::string_view key);

    /// Makes `language` current, stores its name in "Language" and replaces the table with the
    /// language's phrase file (see the class comment for missing and broken files). A value
    /// without a language name is refused with an error and changes nothing.
    void LearnLanguage(engine::SystemLanguage language);

    /// The name of the current language; none when there is no LocalizationAssistant.
    static std::optional<std::string> CurrentLanguageName();
    /// Learns the language named exactly `languageName`; false, changing nothing, when there is no
    /// LocalizationAssistant or `languageName` is not a language name.
    static bool LearnLanguageByName(std::string_view languageName);

    /// The language named exactly `text` (case counts); none for anything else, numbers
    /// included. Only such a name may become part of a resource path.
    static std::optional<engine::SystemLanguage> LanguageFromName(std::string_view text);

private:
    /// The language to learn at start (the choice of the class comment); stores the choice.
    engine::SystemLanguage ChooseLanguage();
    /// The phrases of the language's file; none when the table is to stay as it is.
    static std::optional<PhraseTable::Phrases> ReadPhraseFile(std::string_view languageName);
};
