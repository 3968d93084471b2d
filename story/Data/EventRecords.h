#pragma once

#include "story/Data/RawFwd.h"
#include "story/Data/SpeechRecords.h"
#include "story/Data/ZLTDataTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace ZLTData {

namespace Intermediate {

struct BamMeter {
    int Id = 0; // the saved "BamMeter" holds it
    std::string Title;
    int StartTask = 0;
    int EndTask = 0;
    std::string RewardPackId;
    std::string SpeechId;
    std::string ExtraParam;
    friend bool operator==(const BamMeter&, const BamMeter&) = default;
};

struct PersonalLife {
    int Id = 0; // 1-based; also selects the gift picture
    std::string ItemID;
    std::string SpeachID;
    std::string ReawardPack;
    int BoardPosition = 0; // sticker-board places filled after the event (1-based)
    std::string Title;
    friend bool operator==(const PersonalLife&, const PersonalLife&) = default;
};

} // namespace Intermediate

namespace Final {

struct Locator {
    AnyValue Id;
    std::string AreaId;
    std::string Name;
    std::string PositionId;
    AnyValue YRotation;
    std::optional<Vector3> Position;
    friend bool operator==(const Locator&, const Locator&) = default;

    static Locator FromRaw(const Intermediate::Locator& rawLocator);
    /// Every locator row.
    static std::vector<Locator> FromRaw(const ZLT_Data_RAW& RawData);
};

/// One customer row of a serving event.
struct TimeManagement {
    int Id = 0;
    std::string Person;
    std::string FormatedId; // the serving event the row belongs to
    std::string SitLocator;
    std::string SpawnLocator;
    std::string WalkLocator;
    std::string CookingLocator;
    std::string Server;
    std::string Chef;
    std::string TimeLimit; // seconds, as decimal text
    std::string Demand;
    std::string Demand2;
    std::string Demand3;
    std::string Demand4;
    friend bool operator==(const TimeManagement&, const TimeManagement&) = default;

    /// A copy of the row's fourteen members. A null row gives an empty row.
    static TimeManagement FromRaw(const Intermediate::TimeManagement* tRaw, const ZLT_Data_RAW& rAWData);
};

struct BamMeter : Intermediate::BamMeter {
    std::vector<Speech> PreSpeechs;
    std::vector<Speech> PostSpeechs;
    friend bool operator==(const BamMeter&, const BamMeter&) = default;

    /// The event with the `ExtraSpeechs` lines of `SpeechId` + "_PRE" and + "_POST", each in
    /// `Order`. A null row gives an empty event. Throws `RawConversionError`.
    static BamMeter FromRaw(const Intermediate::BamMeter* bRaw, const ZLT_Data_RAW& RawData);
};

struct PersonalLife : Intermediate::PersonalLife {
    std::vector<Speech> PreSpeechs;
    std::vector<Speech> PostSpeechs;
    friend bool operator==(const PersonalLife&, const PersonalLife&) = default;

    /// As `BamMeter::FromRaw`, with `SpeachID`.
    static PersonalLife FromRaw(const Intermediate::PersonalLife* bRaw, const ZLT_Data_RAW& RawData);
};

struct KeyValueList {
    std::string Key;
    std::string Value;
    friend bool operator==(const KeyValueList&, const KeyValueList&) = default;
};

/// One language's key/value texts.
struct TranslationsRoot : ExportHeader {
    std::string LanguageCode;
    std::vector<Final::KeyValueList> KeyValueList;
    friend bool operator==(const TranslationsRoot&, const TranslationsRoot&) = default;
};

} // namespace Final

/// One step of a character's idle routine.
struct CharacterRandom {
    int Id = 0;              // order of the steps of one routine
    std::string SpeakerName; // compared without regard to case
    std::string Area;        // "Area_" and the quest number in two digits
    std::string WalkTarget;  // empty or "START": a step without a stop
    std::string Sit;
    std::string TargetRandomAnim;
    friend bool operator==(const CharacterRandom&, const CharacterRandom&) = default;
};

/// One tap callout line of a character.
struct CharacterCallout {
    int Id = 0;
    std::string SpeakerName; // name of the character's scene object, compared exactly
    std::string Speech;      // may hold "[PLAYER_NAME]"
    friend bool operator==(const CharacterCallout&, const CharacterCallout&) = default;
};

/// A character sheet.
struct QDN_Character {
    std::string Id;
    std::string Name;
    std::string TemplateName;
    int Order = 0;
    int IsUnlockable = 0;
    int UnlockedArea = 0;
    int IsCustomer = 0;
    int Type = 0;
    int Age = 0;
    std::string Job;
    std::string Zodiac;
    std::string Likes;
    std::string Dislikes;
    std::string Motto;
    std::string Description;
    friend bool operator==(const QDN_Character&, const QDN_Character&) = default;
};

struct CharactersRoot : ExportHeader {
    std::vector<QDN_Character> Characters;
    friend bool operator==(const CharactersRoot&, const CharactersRoot&) = default;
};

} // namespace ZLTData
