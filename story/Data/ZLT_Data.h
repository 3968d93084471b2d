/*
 * Gathers the story document into one value: a list for each kind of record, plus one optional
 * translations record. It holds data only, and a default-constructed document is empty.
 */
#pragma once

#include "story/Data/Datum.h"
#include "story/Data/EventRecords.h"
#include "story/Data/QuestRecords.h"
#include "story/Data/RewardRecords.h"
#include "story/Data/SpeechRecords.h"
#include "story/Data/ZLTDataTypes.h"

#include <optional>
#include <vector>

namespace ZLTData {

/// The whole story document, "ZLT_StoryData/ZLTData" (read by `ZLTDataReader`).
struct ZLT_Data {
    std::vector<QuestItem> Quests;
    std::vector<Final::Speaker> Speakers;
    std::vector<Final::Locator> Locators;
    std::vector<Cutscene> Cutscenes;
    std::vector<Final::TimeManagement> TimeManagements;
    std::vector<Final::BamMeter> BamMeters;
    std::vector<Final::PersonalLife> PersonalLives;
    std::vector<Final::Price> Prices;
    std::vector<Final::BamMeterReward> BamMeterRewards;
    std::vector<Final::DailyReward> DailyRewards;
    std::vector<Final::RewardItem> RewardItems;
    std::vector<Final::StoryQuest> StoryQuests;
    std::vector<Final::StoryTask> StoryTasks;
    std::vector<Final::Thumbnail> Thumbnails;
    std::vector<Final::Requirement> Requirements;
    std::vector<Final::SerialQuestInfo> SerialQuestInfos;
    std::vector<Final::QuestGiverInfo> QuestGiverInfos;
    // A `Vector3` carries no id, unlike the table row with its `PositionId`, so an entry here can
    // be told apart only by its index.
    std::vector<Vector3> Positions;
    // Empty is distinct from a present record with default members, and the two compare unequal.
    std::optional<Final::TranslationsRoot> TranslationsRoot;
    std::vector<CharacterRandom> CharacterRandoms;
    std::vector<CharacterCallout> CharacterCallouts;
    // List order counts: the same records in another order are not equal.
    friend bool operator==(const ZLT_Data&, const ZLT_Data&) = default;
};

} // namespace ZLTData
