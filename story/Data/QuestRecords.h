#pragma once

#include "story/Data/RawFwd.h"
#include "story/Data/RewardRecords.h"
#include "story/Data/SpeechRecords.h"
#include "story/Data/ZLTDataTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace ZLTData {

namespace Final {

struct Price {
    int Type = 0;
    int SubType = 0;
    int Value = 0; // coins
    friend bool operator==(const Price&, const Price&) = default;

    static Price FromRaw(const Intermediate::Price& p);
};

struct Thumbnail {
    std::string Id;
    std::string AtlasName;
    std::string SpriteName;
    friend bool operator==(const Thumbnail&, const Thumbnail&) = default;

    static Thumbnail FromRaw(const Intermediate::Thumbnail& thRaw);
};

struct Requirement {
    int Id = 0;
    int PackId = 0;
    int Type = 0;
    int SubType = 0;
    int Value = 0;
    friend bool operator==(const Requirement&, const Requirement&) = default;

    /// Copies `Type`, `SubType` and `Value`; `Id` and `PackId` stay 0.
    static Requirement FromRaw(const Intermediate::Requirement& requirementRaw);
};

struct SerialQuestInfo {
    int Id = 0;
    int Index = 0;
    friend bool operator==(const SerialQuestInfo&, const SerialQuestInfo&) = default;
};

struct QuestGiverInfo {
    int Id = 0;
    std::string AnimName;
    friend bool operator==(const QuestGiverInfo&, const QuestGiverInfo&) = default;
};

struct Task {
    int Id = 0; // the saved "Task" holds it
    int Type = 0;
    std::optional<Final::Price> Price; // required for a reached task
    std::string Description;
    std::string ExtraInfo; // `id` of the renovation item the task changes, compared exactly
    std::optional<Final::Thumbnail> Thumbnail;
    std::string TaskParameters; // "Change" or "Repair"; empty or unknown means Change
    std::vector<RewardItem> Rewards;
    int Order = 0;                       // order within the quest
    std::optional<DialogRoot> dialogues; // required for a reached task
    friend bool operator==(const Task&, const Task&) = default;

    /// The task with its price (an empty one when no price row has `PriceId`) and its dialogue
    /// scenes. A null row gives an empty task. Throws `RawConversionError`.
    static Task FromRaw(const Intermediate::Task* tsk, const ZLT_Data_RAW& RAWData);
};

struct StoryQuest {
    int QuestId = 0;
    int AreaNo = 0;
    int EpisodeNo = 0;
    int IsLastQuest = 0;
    friend bool operator==(const StoryQuest&, const StoryQuest&) = default;
};

struct StoryTask {
    std::string PreSceneId;
    std::string PostSceneId;
    int Percentage = 0;
    int TaskId = 0;
    friend bool operator==(const StoryTask&, const StoryTask&) = default;
};

} // namespace Final

/// One quest: a restaurant area with its tasks.
struct QuestItem {
    int Id = 0; // the saved "Quest" holds it
    int TypeId = 0;
    int Order = 0; // shown as the area number
    std::string Name;
    std::string Description;
    std::optional<Final::Thumbnail> Thumbnail;
    std::vector<Final::Task> Tasks;
    std::vector<Final::RewardItem> Rewards;
    std::vector<Final::Requirement> Requirements;
    std::optional<Final::SerialQuestInfo> SerialQuestInfo;
    std::optional<Final::QuestGiverInfo> QuestGiverInfo;
    friend bool operator==(const QuestItem&, const QuestItem&) = default;

    /// The quest with its thumbnail, tasks (in `Order`), rewards and requirements. A null row
    /// gives an empty quest. Throws `RawConversionError`.
    static QuestItem FromRaw(const Intermediate::Quest* qRaw, const ZLT_Data_RAW& RAWData);
};

struct QuestsRoot : ExportHeader {
    std::vector<QuestItem> QuestList;
    friend bool operator==(const QuestsRoot&, const QuestsRoot&) = default;

    /// Orders `QuestList` by `Id`, ascending; equal ids keep their order.
    void SortQuests();
};

struct StoryQuestsRoot : ExportHeader {
    std::vector<Final::StoryQuest> StoryQuests;
    friend bool operator==(const StoryQuestsRoot&, const StoryQuestsRoot&) = default;
};

struct StoryTaskRoot : ExportHeader {
    std::vector<Final::StoryTask> StoryTasks;
    friend bool operator==(const StoryTaskRoot&, const StoryTaskRoot&) = default;
};

} // namespace ZLTData
