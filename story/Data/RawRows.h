/*
 * Plain rows that hold the story's authoring data before it becomes nested document records. Rows
 * do not point at one another; they are joined by matching ids, as when a task names its quest and
 * its price. Some of those ids are numbers on one side and text on the other, so a join may need
 * conversion and trimming. `EventRecords.h` is included, rather than just the forward names,
 * because the serving row derives from `Final::TimeManagement` and a base class must be complete.
 */
#pragma once

#include "story/Data/EventRecords.h"
#include "story/Data/RewardRecords.h"
#include "story/Data/ZLTDataTypes.h"

#include <string>
#include <utility>
#include <vector>

/// The flat authoring tables the story document is built from: one row type per table.
/// `ZLTData::Intermediate::BamMeter` and `PersonalLife` live with the events they become.
namespace ZLTData::Intermediate {

struct Quest {
    int Id = 0;
    int TypeId = 0;
    int Order = 0;
    std::string Name;
    std::string Description;
    int ThumbnailId = 0; // 0: no thumbnail
    // `QuestItem::FromRaw` takes the quest's tasks from `Task::QuestId`, not from this text.
    std::string Tasks;
    // Trimmed, then compared with `Requirement::PackId` in decimal form: " 12 " selects the
    // requirements whose `PackId` is 12.
    std::string RequirementPackId;
    // Trimmed, then compared with `RewardItem::Id` in decimal form. Text that matches no row
    // leaves the quest without rewards.
    std::string RewardPackId;
    std::string SerialQuestInfoId;
    std::string QuestGiverInfoId;
    friend bool operator==(const Quest&, const Quest&) = default;
};

struct Task {
    int Id = 0;
    int Type = 0;
    // Names a `Price` row by `Id`. When none matches, the converted task gets a price of zeros.
    int PriceId = 0;
    std::string Description;
    std::string TaskParameters;
    std::string ExtraInfo;
    int ThumbnailId = 0;
    // Sorts the tasks of one quest in ascending order; gaps are harmless, and equal values fall
    // back to table order.
    int Order = 0;
    std::string RewardPackId;
    int QuestId = 0; // the quest the task belongs to
    friend bool operator==(const Task&, const Task&) = default;
};

struct Dialogue {
    int Id = 0;
    int TaskId = 0;
    std::string DialogueType;
    std::string DialogueId;
    friend bool operator==(const Dialogue&, const Dialogue&) = default;
};

/// One line of a dialogue, with up to six speakers, each with its side.
struct Speech {
    int Id = 0;
    std::string DialogueId;
    int Order = 0;
    std::string Text;
    std::string Side;
    std::string IsPhoneActive;
    std::string BackgroundName;
    // The side text decides whether a pair counts in `SpeakerIds`: a speaker with an empty side is
    // left out, while a side with an empty speaker still gives a pair.
    std::string Speaker1;
    std::string Spk1Side;
    std::string Speaker2;
    std::string Spk2Side;
    std::string Speaker3;
    std::string Spk3Side;
    std::string Speaker4;
    std::string Spk4Side;
    std::string Speaker5;
    std::string Spk5Side;
    std::string Speaker6;
    std::string Spk6Side;
    std::string TimeManagement;
    std::string BamMeter;
    std::string CutScene;
    std::string PersonalLife;
    friend bool operator==(const Speech&, const Speech&) = default;

    /// (side, speaker) for each numbered pair whose side text is not empty, in number order.
    std::vector<std::pair<std::string, std::string>> SpeakerIds() const;
};

struct Speaker {
    int Id = 0;
    std::string SpeechId;
    std::string SpeakerName;
    std::string SpriteName; // what a speech's speaker text names
    std::string SpeakerId;
    std::string EmotionPrefabName;
    std::string Side;
    friend bool operator==(const Speaker&, const Speaker&) = default;
};

struct CutScene {
    int Id = 0;
    std::string Name;
    std::string Status;
    std::string Data;
    friend bool operator==(const CutScene&, const CutScene&) = default;
};

/// One cut-scene command row.
struct Datum {
    int Id = 0;
    std::string CutsceneId; // the cut scene's name, possibly with surrounding blanks
    std::string CommandName;
    std::string charactername;
    std::string locatorname;
    std::string zoomvalue;
    std::string ParellelWalk;
    friend bool operator==(const Datum&, const Datum&) = default;
};

/// Parameters of one command row (`DataId`), as parallel key and value texts.
struct Parameter {
    int Id = 0;
    std::string MKeys;
    std::string MValues;
    int DataId = 0;
    friend bool operator==(const Parameter&, const Parameter&) = default;
};

struct Locator {
    AnyValue Id;
    std::string AreaId;
    std::string Name;
    std::string PositionId;
    // A plain float here, while `Final::Locator` holds an `AnyValue`. Its position is likewise an
    // optional `Vector3`, but `x`, `y` and `z` alone cannot tell a missing position from one at
    // the origin.
    float YRotation = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::string Postion;
    friend bool operator==(const Locator&, const Locator&) = default;
};

/// A serving-event row: the same fourteen members as the document's.
struct TimeManagement : Final::TimeManagement {
    // The defaulted comparison covers the base part, which holds all the data. A member added to
    // `Final::TimeManagement` therefore joins this row and its equality too.
    friend bool operator==(const TimeManagement&, const TimeManagement&) = default;
};

struct CutSceneRoot {
    int Id = 0;
    std::string MName;
    std::string Cutscenes;
    friend bool operator==(const CutSceneRoot&, const CutSceneRoot&) = default;
};

struct Price {
    // The key that `Task::PriceId` refers to. If it repeats, the first row wins; the document's
    // price does not carry it.
    int Id = 0;
    int Type = 0;
    int SubType = 0;
    int Value = 0;
    friend bool operator==(const Price&, const Price&) = default;
};

struct BamMeterReward : Final::RewardPack {
    int AreaId = 0;
    int Rank = 0;
    // Compares the `RewardPack` part as well as `AreaId` and `Rank`. Comparing through the base
    // alone would miss a difference in these two.
    friend bool operator==(const BamMeterReward&, const BamMeterReward&) = default;
};

struct DailyReward : Final::RewardPack {
    // Part of the row's own equality, so two days with the same pack contents still compare as
    // different.
    int DayId = 0;
    friend bool operator==(const DailyReward&, const DailyReward&) = default;
};

// Serves two roles in one table: a row can stand for a pack, and other rows can be the items of
// that pack.
struct RewardItem {
    int Id = 0;
    // For an item, the decimal `Id` of its pack row. It is compared without trimming, so "12"
    // belongs to pack 12 but " 12" does not.
    std::string Title;
    std::string Type;
    friend bool operator==(const RewardItem&, const RewardItem&) = default;
};

struct StoryQuest {
    // The row's own key; `Final::StoryQuest` has the other four members but not this one.
    int Id = 0;
    int QuestId = 0;
    int AreaNo = 0;
    int EpisodeNo = 0;
    int IsLastQuest = 0;
    friend bool operator==(const StoryQuest&, const StoryQuest&) = default;
};

struct QuestType {
    int Id = 0;
    std::string Type;
    int Limit = 0;
    int Order = 0;
    friend bool operator==(const QuestType&, const QuestType&) = default;
};

struct StoryTask {
    // Separate from `TaskId`, and absent from `Final::StoryTask`.
    int Id = 0;
    std::string PreSceneId;
    std::string PostSceneId;
    int Percentage = 0;
    int TaskId = 0;
    friend bool operator==(const StoryTask&, const StoryTask&) = default;
};

struct Thumbnail {
    std::string Id; // compared trimmed against a quest's `ThumbnailId`
    std::string AtlasName;
    std::string SpriteName;
    friend bool operator==(const Thumbnail&, const Thumbnail&) = default;
};

/// An empty table root; kept so the tables keep their shape.
struct TaskParameters {
    // With no members to compare, any two values are equal.
    friend bool operator==(const TaskParameters&, const TaskParameters&) = default;
};

struct Requirement {
    int Id = 0;
    // Several rows may share one value; all of them go to a quest that names the pack, in table
    // order. The converted requirement leaves its own `PackId` at 0.
    int PackId = 0;
    int Type = 0;
    int SubType = 0;
    int Value = 0;
    friend bool operator==(const Requirement&, const Requirement&) = default;
};

struct SerialQuestInfo {
    int Id = 0;
    int Index = 0;
    // Present only in the row; `Final::SerialQuestInfo` holds just `Id` and `Index`.
    int PackId = 0;
    friend bool operator==(const SerialQuestInfo&, const SerialQuestInfo&) = default;
};

struct QuestGiverInfo {
    int Id = 0;
    std::string AnimName;
    int PackId = 0;
    friend bool operator==(const QuestGiverInfo&, const QuestGiverInfo&) = default;
};

struct Position {
    // An `int` here but text in `Locator::PositionId`, so matching the two needs a conversion. The
    // coordinates are doubles, whereas a locator's are floats, and narrowing them can lose
    // precision.
    int PositionId = 0;
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    friend bool operator==(const Position&, const Position&) = default;
};

struct TranslationsRoot {
    int Id = 0;
    std::string MGameObject;
    int MEnabled = 0;
    std::string MScript;
    std::string MName;
    std::string LanguageCode;
    // One text here, while `Final::TranslationsRoot` holds a vector of key and value records.
    std::string KeyValueList;
    friend bool operator==(const TranslationsRoot&, const TranslationsRoot&) = default;
};

/// An empty table root; kept so the tables keep their shape.
struct KeyValueList {
    friend bool operator==(const KeyValueList&, const KeyValueList&) = default;
};

struct Episode {
    int Id = 0;
    std::string MGameObject;
    std::string MEnabled;
    std::string MName;
    std::string EpisodeList;
    friend bool operator==(const Episode&, const Episode&) = default;
};

struct EpisodeList {
    int Id = 0;
    // Kept as text, as is `AreaNo`, although `StoryQuest` stores both as `int`. Equality is
    // therefore textual: "1" and "01" differ.
    std::string EpisodeNo;
    std::string Name;
    std::string AreaNo;
    std::string Rewards;
    std::string QuarterRewards;
    std::string ThirdQuarterRewards;
    std::string OfferNo;
    friend bool operator==(const EpisodeList&, const EpisodeList&) = default;
};

struct Idle {
    int Id = 0;
    std::string CharacterId;
    std::string CutsceneName;
    // Text, like `Priority`. Convert before ranking, since as text "10" sorts before "9".
    std::string Weight;
    std::string Priority;
    std::string QuestRequirements;
    std::string QuestNotCompleteRequirements;
    std::string IdleMode;
    friend bool operator==(const Idle&, const Idle&) = default;
};

struct Food {
    int Id = 0;
    std::string Name;
    std::string Description;
    std::string Title;
    std::string Tips;
    std::string Thumbnail;
    int Order = 0;
    friend bool operator==(const Food&, const Food&) = default;
};

struct ItemList {
    int Id = 0;
    int AreaNo = 0;
    // Inside this struct the name means this number, not the `Price` row type.
    int Price = 0;
    std::string Name;
    std::string TemplateName;
    int Skinnable = 0;
    int AnimateAppear = 0;
    int AnimateTap = 0;
    int ReferenceItemId = 0;
    int Type = 0;
    friend bool operator==(const ItemList&, const ItemList&) = default;
};

// Carries no age, although the document's `QDN_Character` has an `Age` member that defaults to 0.
struct Character {
    std::string Id;
    std::string Name;
    std::string TemplateName;
    int Order = 0;
    int IsUnlockable = 0;
    int UnlockedArea = 0;
    int IsCustomer = 0;
    int Type = 0;
    std::string Job;
    std::string Zodiac;
    std::string Likes;
    std::string Dislikes;
    std::string Motto;
    std::string Description;
    friend bool operator==(const Character&, const Character&) = default;
};

struct CharacterAnimationData {
    int Id = 0;
    std::string Name;
    std::string AnimationName;
    // Text, so ordering by it as a number needs a conversion first.
    std::string Priority;
    std::string AnimationGroup;
    std::string StateType;
    std::string Clips;
    friend bool operator==(const CharacterAnimationData&, const CharacterAnimationData&) = default;
};

struct Clip {
    int Id = 0;
    std::string ClipName;
    int Mirror = 0;
    std::string Items;
    friend bool operator==(const Clip&, const Clip&) = default;
};

struct CharacterItem {
    int Id = 0;
    std::string Name;
    friend bool operator==(const CharacterItem&, const CharacterItem&) = default;
};

struct NewsPaper {
    int Id = 0;
    std::string Layout;
    std::string Title;
    std::string Text;
    std::string SpriteName;
    std::string EpisodeName;
    // Text, unlike the `int` member of the same name in `Quest`, `Task` and `Food`; a plain
    // comparison would put "10" ahead of "2".
    std::string Order;
    std::string Thumbnail;
    std::string Rewards;
    friend bool operator==(const NewsPaper&, const NewsPaper&) = default;
};

} // namespace ZLTData::Intermediate
