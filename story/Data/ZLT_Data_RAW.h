/*
 * Holds the authoring tables as flat lists of rows, before any nesting. Rows refer to each other
 * through id members and not by containing one another, and the struct does not enforce those
 * links. A default-constructed value has empty lists.
 */
#pragma once

#include "story/Data/EventRecords.h"
#include "story/Data/RawRows.h"

#include <vector>

namespace ZLTData {

/// The authoring tables, one list per table (read by `ZLTRawReader`). The `FromRaw` converters
/// of the document's records turn these rows into the nested story document.
struct ZLT_Data_RAW {
    // The chain from quest to speaker runs upward by id: a task row carries `QuestId`, a dialogue
    // `TaskId`, a speech `DialogueId` and a speaker `SpeechId`.
    std::vector<Intermediate::Quest> Quests;
    std::vector<Intermediate::Task> Tasks;
    std::vector<Intermediate::Dialogue> Dialogues;
    std::vector<Intermediate::Speech> Speechs;
    std::vector<Intermediate::Speech> ExtraSpeechs; // lines of progress-meter and personal-life events
    std::vector<Intermediate::CutScene> CutScenes;
    // Tied to a cutscene by `CutsceneId`; the rows of `Parameters` point back here by `DataId`.
    std::vector<Intermediate::Datum> Data;
    std::vector<Intermediate::Parameter> Parameters;
    std::vector<Intermediate::Speaker> Speakers;
    // Uses the story document's own type, as `CharacterCallouts` does, so these rows have the same
    // form in both.
    std::vector<CharacterRandom> CharacterRandoms;
    std::vector<CharacterCallout> CharacterCallouts;
    std::vector<Intermediate::Locator> Locators;
    std::vector<Intermediate::TimeManagement> TimeManagements;
    std::vector<Intermediate::BamMeter> BamMeters;
    std::vector<Intermediate::PersonalLife> PersonalLives;
    std::vector<Intermediate::CutSceneRoot> CutSceneRoot;
    std::vector<Intermediate::Price> Prices;
    std::vector<Intermediate::BamMeterReward> BamMeterRewards;
    std::vector<Intermediate::DailyReward> DailyRewards;
    std::vector<Intermediate::RewardItem> RewardItems;
    std::vector<Intermediate::StoryQuest> StoryQuests;
    std::vector<Intermediate::QuestType> QuestTypes;
    std::vector<Intermediate::StoryTask> StoryTasks;
    std::vector<Intermediate::Thumbnail> Thumbnails;
    // A single record, always present in the struct, so an absent table cannot be told from an
    // empty object.
    Intermediate::TaskParameters TaskParameters;
    std::vector<Intermediate::Requirement> Requirements;
    std::vector<Intermediate::SerialQuestInfo> SerialQuestInfo;
    std::vector<Intermediate::QuestGiverInfo> QuestGiverInfo;
    std::vector<Intermediate::Position> Positions;
    std::vector<Intermediate::TranslationsRoot> TranslationsRoot;
    Intermediate::KeyValueList KeyValueList;
    std::vector<Intermediate::Episode> Episodes;
    std::vector<Intermediate::EpisodeList> EpisodeLists;
    std::vector<Intermediate::Idle> Idles;
    std::vector<Intermediate::Food> Foods;
    std::vector<Intermediate::ItemList> ItemList;
    std::vector<Intermediate::Character> Characters;
    std::vector<Intermediate::CharacterAnimationData> CharacterAnimationData;
    std::vector<Intermediate::Clip> Clips;
    std::vector<Intermediate::CharacterItem> CharacterItems;
    std::vector<Intermediate::NewsPaper> NewsPapers;
    // Compares table by table and row by row, so row order matters.
    friend bool operator==(const ZLT_Data_RAW&, const ZLT_Data_RAW&) = default;
};

} // namespace ZLTData
