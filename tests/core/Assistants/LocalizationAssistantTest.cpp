/*
 * Follows a phrase from the choice of a language to the text that is shown. Create sets up an
 * inactive object and activates it; this picks the language from the stored preference, the device
 * or the settings, stores its name and loads its XML phrase file into the table that lookups read.
 * The tests place phrase files in a temp folder and judge the result by the table, the "Language"
 * preference and the log. The last test works without the fixture and reads the assets named by an
 * environment variable.
 */
#include "core/Assistants/LocalizationAssistant.h"

#include "engine/EngineFixture.h"
#include "engine/TempFolder.h"
#include "engine/base/Log.h"
#include "engine/data/DataFolder.h"
#include "engine/data/ObjectReader.h"
#include "engine/data/Prefs.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using engine::Prefs;
using engine::SystemLanguage;

namespace {

class LocalizationAssistantTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::SetOverride(temp / "data");
        // Reads the preferences again from the overridden folder; before the override it would
        // pick up another one.
        Prefs::Reload();
        engine::Resources::SetRoot(temp / "assets");
        engine::Application::SetSystemLanguage(SystemLanguage::English);
        // Only English has "bye", so a table that mixes two languages or keeps old entries can be
        // told from a freshly loaded one.
        PutPhrases("English", R"(<phrases><phrase key="hello" text="Hello"/><phrase key="bye" text="Bye"/></phrases>)");
        PutPhrases("German", R"(<phrases><phrase key="hello" text="Hallo"/></phrases>)");
        PutPhrases("French", R"(<phrases><phrase key="hello" text="Bonjour"/></phrases>)");
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Both settings are global and would otherwise still point into this fixture's folder in
        // the next test.
        engine::Resources::SetRoot({});
        engine::DataFolder::SetOverride({});
    }

    void PutPhrases(const std::string& language, std::string_view text) {
        temp.Write("assets/Resources/Languages/" + language + ".xml", text);
    }

    /// A LocalizationAssistant with these settings, awake (so its language is chosen).
    LocalizationAssistant& Create(std::vector<SystemLanguage> languages, bool useSystem = true,
                                  SystemLanguage defaultLanguage = SystemLanguage::English) {
        engine::GameObject& go = engine::GameObject::Create("Localization");
        // The language is chosen on activation. If the object were active from the start, the
        // choice would be made before the fields below are set.
        go.SetActive(false);
        auto& localization = go.AddComponent<LocalizationAssistant>();
        localization.languages = std::move(languages);
        localization.use_system_language_by_default = useSystem;
        localization.default_language = defaultLanguage;
        go.SetActive(true);
        return localization;
    }

    TempFolder temp;
};

TEST_F(LocalizationAssistantTest, ChoosesTheLanguageAtStart) {
    using L = SystemLanguage;
    struct Case {
        const char* what;
        const char* stored; // "Language" before the start; null when absent
        L device;
        bool useSystem;
        L defaultLanguage;
        std::vector<L> languages;
        L expected;
        const char* hello;
    };
    // A stored name counts only if it is a language name and is listed. Otherwise the device or
    // default language is tried, and then the fallbacks show: Japanese with {German, English}
    // gives English although German comes first, English with {German, French} gives the first
    // entry, and an empty list gives English. The last three cases list French first on a German
    // device, so falling back to the first entry would show up as French.
    const Case cases[] = {
        {"first start on an English device, English not supported",
         nullptr,
         L::English,
         true,
         L::English,
         {L::German, L::French},
         L::German,
         "Hallo"},
        {"first start follows the device",
         nullptr,
         L::French,
         true,
         L::English,
         {L::English, L::French},
         L::French,
         "Bonjour"},
        {"first start with the default language",
         nullptr,
         L::French,
         false,
         L::German,
         {L::English, L::German},
         L::German,
         "Hallo"},
        {"unsupported device language falls back to English",
         nullptr,
         L::Japanese,
         true,
         L::English,
         {L::German, L::English},
         L::English,
         "Hello"},
        {"nothing listed falls back to English", nullptr, L::Japanese, true, L::English, {}, L::English, "Hello"},
        {"the stored language wins over the device",
         "French",
         L::German,
         true,
         L::English,
         {L::German, L::French},
         L::French,
         "Bonjour"},
        {"a stored language that is not supported",
         "Spanish",
         L::German,
         true,
         L::English,
         {L::German, L::French},
         L::German,
         "Hallo"},
        // Stored texts that are not language names are ignored: the language is chosen again.
        {"a stored name with a phrase file of its own",
         "Klingon",
         L::German,
         true,
         L::English,
         {L::English, L::German},
         L::German,
         "Hallo"},
        {"a stored number", "14", L::German, true, L::English, {L::French, L::German}, L::German, "Hallo"},
        {"a stored name in other letter case",
         "french",
         L::German,
         true,
         L::English,
         {L::French, L::German},
         L::German,
         "Hallo"},
        {"a stored path",
         "../Languages/French",
         L::German,
         true,
         L::English,
         {L::French, L::German},
         L::German,
         "Hallo"},
    };
    // With this file in place "Klingon" could be loaded, so its rejection must come from the check
    // of the name and not from a missing file.
    PutPhrases("Klingon", R"(<phrases><phrase key="hello" text="nuqneH"/></phrases>)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case stored its chosen language, which would otherwise win in this one.
        Prefs::DeleteAll();
        // A null leaves the key absent, which is the state of a first start.
        if (c.stored)
            Prefs::SetString("Language", c.stored);
        engine::Application::SetSystemLanguage(c.device);
        // The log check below must see only the lines of this case.
        log.Clear();

        LocalizationAssistant& localization = Create(c.languages, c.useSystem, c.defaultLanguage);

        // The loop does not destroy the objects of earlier cases, so main has to move on to the
        // newest one.
        EXPECT_EQ(LocalizationAssistant::main.Get(), &localization);
        EXPECT_EQ(localization.current_language, c.expected);
        // The choice is written back even when it was a fallback, so the next start finds a valid
        // name.
        EXPECT_EQ(Prefs::GetString("Language"), engine::kSystemLanguageTable.ToString(c.expected));
        EXPECT_EQ(localization["hello"], c.hello);
        // Only a text that is no language name is logged. "Spanish" is a name that is just not
        // listed, so it is replaced without this message.
        const bool rejected = c.stored && !LocalizationAssistant::LanguageFromName(c.stored);
        EXPECT_EQ(log.Contains("Localization: the stored \"Language\" \"" + std::string(c.stored ? c.stored : "") +
                               "\" is not a language name; the language is chosen again."),
                  rejected);
    }
}

// German is listed first and the stored number is its own, so reading the number as a language, or
// taking the first entry, would give German. Only a fresh choice from the device gives French.
TEST_F(LocalizationAssistantTest, AStoredValueOfAnotherTypeIsChosenAgain) {
    Prefs::SetInt("Language", 15); // German's number, but not a name
    engine::Application::SetSystemLanguage(SystemLanguage::French);
    const LocalizationAssistant& localization = Create({SystemLanguage::German, SystemLanguage::French});
    EXPECT_EQ(localization.current_language, SystemLanguage::French);
    EXPECT_EQ(Prefs::GetString("Language"), "French");
}

TEST_F(LocalizationAssistantTest, AMissingKeyShowsTheKeyAndIsRemembered) {
    LocalizationAssistant& localization = Create({SystemLanguage::English});
    const std::string fileBefore = temp.Read("assets/Resources/Languages/English.xml");

    // Find must be checked first: it adds nothing, while operator[] stores a missing key with the
    // key as its text, after which Find succeeds.
    EXPECT_EQ(localization.Find("no/such/key"), nullptr);
    EXPECT_EQ(localization["no/such/key"], "no/such/key");
    EXPECT_EQ(localization["no/such/key"], "no/such/key");
    ASSERT_NE(localization.Find("no/such/key"), nullptr);
    // Two phrases from the file and the remembered key; the repeated lookup adds no further entry.
    EXPECT_EQ(localization.phrases.size(), 3u);
    EXPECT_EQ(temp.Read("assets/Resources/Languages/English.xml"), fileBefore);

    // operator[] gives access to the entry itself, so an assignment replaces a text or adds a new
    // one. The static GetPhrase reads the same table, and the phrase file stays untouched.
    localization["hello"] = "Hi";
    localization["added"] = "in memory";
    EXPECT_EQ(LocalizationAssistant::GetPhrase("hello"), "Hi");
    EXPECT_EQ(LocalizationAssistant::GetPhrase("added"), "in memory");
    EXPECT_EQ(temp.Read("assets/Resources/Languages/English.xml"), fileBefore);
}

TEST_F(LocalizationAssistantTest, WithoutALocalizationAssistantEveryKeyShowsItself) {
    EXPECT_EQ(LocalizationAssistant::GetPhrase("rateit/yes"), "rateit/yes");
    EXPECT_EQ(LocalizationAssistant::CurrentLanguageName(), std::nullopt);
    // "German" is a valid name, but there is no assistant to learn it, so the result is false.
    EXPECT_FALSE(LocalizationAssistant::LearnLanguageByName("German"));

    engine::GameObject& go = Create({SystemLanguage::English}).gameObject();
    EXPECT_EQ(LocalizationAssistant::CurrentLanguageName(), "English");
    engine::Destroy(go);
    // The static calls must notice that the object is gone, and a frame is run so that the removal
    // has taken effect.
    RunFrames(1);
    // This is the key in lower case; a table still in use would give "Hello".
    EXPECT_EQ(LocalizationAssistant::GetPhrase("hello"), "hello");
}

TEST_F(LocalizationAssistantTest, LearningALanguageReplacesTheTableAndStoresItsName) {
    LocalizationAssistant& localization = Create({SystemLanguage::English, SystemLanguage::German});
    localization["remembered"] = "only in memory";

    localization.LearnLanguage(SystemLanguage::German);
    EXPECT_EQ(localization.current_language, SystemLanguage::German);
    EXPECT_EQ(Prefs::GetString("Language"), "German");
    // The whole table is compared, which shows that loading replaces and does not merge: both
    // "remembered" and the English "bye" are gone.
    EXPECT_EQ(localization.phrases, (PhraseTable::Phrases{{"hello", "Hallo"}}));

    // French is not in this assistant's list. Learning by name asks only for a valid language
    // name, not for a listed one.
    EXPECT_TRUE(LocalizationAssistant::LearnLanguageByName("French"));
    EXPECT_EQ(LocalizationAssistant::CurrentLanguageName(), "French");
    EXPECT_EQ(localization["hello"], "Bonjour");
    EXPECT_FALSE(LocalizationAssistant::LearnLanguageByName("Klingon"));
    // A number in text form is refused like an unknown name, and a refused call leaves the current
    // language as it was.
    EXPECT_FALSE(LocalizationAssistant::LearnLanguageByName("15"));
    EXPECT_EQ(LocalizationAssistant::CurrentLanguageName(), "French");
}

TEST_F(LocalizationAssistantTest, BadPhraseFilesAreLoggedAndTheSceneGoesOn) {
    LocalizationAssistant& localization = Create({SystemLanguage::English});
    ASSERT_EQ(localization["hello"], "Hello");

    // Not XML: logged with the file and the place; the table keeps what it had.
    PutPhrases("German", "<phrases>\n  <phrase key=\"hello\" text=\"Hallo\">\n");
    log.Clear();
    localization.LearnLanguage(SystemLanguage::German);
    ASSERT_EQ(log.Count(engine::LogType::Error), 1);
    // rfind with position 0 can match only at the start, so this is a "starts with" check. The
    // position and the parser's message that follow are left open.
    EXPECT_EQ(log.Lines()[0].text.rfind("Localization: the phrase file Languages/German.xml:", 0), 0u)
        << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("; the phrases stay as they were."), std::string::npos);
    // The language is switched although its file could not be read. Afterwards current_language is
    // German while the table still holds the English texts.
    EXPECT_EQ(localization.current_language, SystemLanguage::German);
    EXPECT_EQ(localization["hello"], "Hello");

    // A phrase without its text: the whole file is refused.
    PutPhrases("German", "<phrases>\n<phrase key=\"hello\" text=\"Hallo\"/>\n<phrase key=\"bye\"/>\n</phrases>");
    log.Clear();
    // The file begins with a valid phrase, yet "Hallo" is not taken over: one bad phrase rejects
    // all of them. The place 3:2 is the third line, just after the "<".
    localization.LearnLanguage(SystemLanguage::German);
    EXPECT_TRUE(log.Contains("Localization: the phrase file Languages/German.xml:3:2: a phrase needs two attributes, "
                             "the key and its text, and this one has one; the phrases stay as they were."));
    EXPECT_EQ(localization["hello"], "Hello");

    // Missing or empty: an empty table, so every lookup shows its key.
    log.Clear();
    // Unlike a broken file, a missing one clears the table. The language is still switched and its
    // name stored.
    localization.LearnLanguage(SystemLanguage::Italian);
    EXPECT_TRUE(log.Contains("Localization: there is no phrase file \"Languages/Italian\"; every text shows its key."));
    EXPECT_TRUE(localization.phrases.empty());
    EXPECT_EQ(localization["hello"], "hello");
    EXPECT_EQ(Prefs::GetString("Language"), "Italian");

    // Fills the table again, so that the empty file has something to clear.
    localization.LearnLanguage(SystemLanguage::English);
    PutPhrases("French", "");
    log.Clear();
    localization.LearnLanguage(SystemLanguage::French);
    EXPECT_TRUE(log.Contains("Localization: the phrase file \"Languages/French\" is empty; every text shows its key."));
    // The English table loaded just before would give "Bye".
    EXPECT_EQ(localization["bye"], "bye");

    // A value outside the list has no name to build a path from: refused, nothing changes.
    log.Clear();
    // The cast yields a value without an entry in the name table. The French state from the
    // previous step must survive in both the field and the preference.
    localization.LearnLanguage(static_cast<SystemLanguage>(99));
    EXPECT_TRUE(log.Contains("Localization: cannot learn the language 99: it is not a language of the list."));
    EXPECT_EQ(localization.current_language, SystemLanguage::French);
    EXPECT_EQ(Prefs::GetString("Language"), "French");
}

TEST_F(LocalizationAssistantTest, AMissingFileAtStartLeavesAnEmptyTable) {
    // SetUp has written this file, so it is removed before Create makes the object choose and
    // load.
    std::filesystem::remove(temp / "assets/Resources/Languages/English.xml");
    const LocalizationAssistant& localization = Create({SystemLanguage::English});
    EXPECT_TRUE(log.Contains("Localization: there is no phrase file \"Languages/English\"; every text shows its key."));
    EXPECT_EQ(LocalizationAssistant::GetPhrase("hello"), "hello");
    EXPECT_EQ(localization.current_language, SystemLanguage::English);
}

TEST_F(LocalizationAssistantTest, SceneDataNamesTheLanguages) {
    const auto go = engine::ObjectReader::ReadPrefab(
        R"({"name": "Localization", "components": [{"type": "LocalizationAssistant",
            "languages": ["German", "Klingon", "French", "14"], "default_language": "French",
            "use_system_language_by_default": false}]})",
        "Localization.json", "Localization", nullptr);
    const auto* localization = go->GetComponent<LocalizationAssistant>();
    ASSERT_NE(localization, nullptr);
    // Entries that are not language names are dropped one by one; the others keep their order, and
    // the rest of the component is still read.
    EXPECT_EQ(localization->languages, (std::vector<SystemLanguage>{SystemLanguage::German, SystemLanguage::French}));
    EXPECT_EQ(localization->default_language, SystemLanguage::French);
    EXPECT_FALSE(localization->use_system_language_by_default);
    EXPECT_TRUE(
        log.Contains("LocalizationAssistant: \"Klingon\" in \"languages\" is not a language name; it is left out."));
    EXPECT_TRUE(log.Contains("LocalizationAssistant: \"14\" in \"languages\" is not a language name; it is left out."));
}

// The phrase files the game ships: each one is a phrase file, and every language has the
// phrases English has.
TEST(ShippedPhraseFilesTest, EveryLanguageParsesAndHasTheEnglishKeys) {
    const char* assets = std::getenv("BISTRO_ASSETS");
    // Ends the test here, since a null pointer must not go on to SetRoot.
    ASSERT_NE(assets, nullptr) << "ctest sets BISTRO_ASSETS";
    engine::Resources::SetRoot(assets);
    const auto englishText = engine::Resources::LoadText("Languages/English");
    ASSERT_TRUE(englishText.has_value());
    // Parse is called directly, so this test needs neither an assistant nor a scene.
    const PhraseTable::Phrases english = PhraseTable::Parse(*englishText, "Languages/English.xml");
    // These keys are spelled out because the loop below compares the other languages only with
    // English and could not notice a key that English itself lacks.
    for (const char* key :
         {"notifications/lives-title", "notifications/lives-message", "notifications/i-miss-you-title",
          "notifications/i-miss-you-message1", "notifications/i-miss-you-message2", "notifications/i-miss-you-message3",
          "rateit/title", "rateit/description", "rateit/yes", "rateit/later", "rateit/no"})
        EXPECT_EQ(english.count(key), 1u) << key;

    int languages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(engine::Resources::Folder() / "Languages")) {
        const std::string stem = entry.path().stem().string();
        SCOPED_TRACE(stem);
        // The file name without its extension is the language name. A file with any other name
        // would be refused by LearnLanguageByName.
        ASSERT_TRUE(LocalizationAssistant::LanguageFromName(stem).has_value()) << "not a language name";
        const auto text = engine::Resources::LoadText("Languages/" + stem);
        ASSERT_TRUE(text.has_value());
        const PhraseTable::Phrases phrases = PhraseTable::Parse(*text, entry.path().filename().string());
        // The check runs one way: a language may have phrases beyond the English ones, and the
        // texts are not compared.
        for (const auto& [key, phrase] : english)
            EXPECT_EQ(phrases.count(key), 1u) << key;
        ++languages;
    }
    // Without this an empty folder would pass, as the loop would check nothing. English counts as
    // one, so at least one more language must be there.
    EXPECT_GE(languages, 2);
    engine::Resources::SetRoot({});
}

} // namespace
