/*
 * Turns JSON text into the authoring tables through a set of `ReadValue` overloads, picked by the
 * C++ type of the member being filled. `ZLTRawReader::Read` parses the text and starts at the top
 * object. A record reader checks the shape with `Object`, then asks `Members` for one key at a
 * time, which calls the overload for that member and so descends into lists and rows. Output
 * starts at its defaults and is written only for keys that are present and not null, and the first
 * failure ends the whole read.
 */
#include "story/Data/ZLTRawReader.h"

#include "engine/base/JsonMapper.h"
#include "engine/base/NumberText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

using engine::JsonMapper;
using namespace ZLTData;

/// The value readers. Each record's reader lists its members in declaration order.
void ReadValue(const JsonMapper& m, int& out);
void ReadValue(const JsonMapper& m, std::string& out);
void ReadValue(const JsonMapper& m, float& out);
void ReadValue(const JsonMapper& m, double& out);
void ReadValue(const JsonMapper& m, AnyValue& out);
// The record overloads have to be declared ahead of the vector reader and `Members`. Inside those
// templates an unqualified `ReadValue` finds what is visible at the template's definition plus
// names from the argument types' own namespaces, and this unnamed namespace is not one of those. A
// new record type needs a declaration here as well as a definition below, or a list of it will not
// compile.
void ReadValue(const JsonMapper& m, Intermediate::Quest& r);
void ReadValue(const JsonMapper& m, Intermediate::Task& r);
void ReadValue(const JsonMapper& m, Intermediate::Dialogue& r);
void ReadValue(const JsonMapper& m, Intermediate::Speech& r);
void ReadValue(const JsonMapper& m, Intermediate::Speaker& r);
void ReadValue(const JsonMapper& m, Intermediate::CutScene& r);
void ReadValue(const JsonMapper& m, Intermediate::Datum& r);
void ReadValue(const JsonMapper& m, Intermediate::Parameter& r);
void ReadValue(const JsonMapper& m, Intermediate::Locator& r);
void ReadValue(const JsonMapper& m, Intermediate::TimeManagement& r);
void ReadValue(const JsonMapper& m, Intermediate::CutSceneRoot& r);
void ReadValue(const JsonMapper& m, Intermediate::Price& r);
void ReadValue(const JsonMapper& m, Intermediate::BamMeterReward& r);
void ReadValue(const JsonMapper& m, Intermediate::DailyReward& r);
void ReadValue(const JsonMapper& m, Intermediate::RewardItem& r);
void ReadValue(const JsonMapper& m, Intermediate::StoryQuest& r);
void ReadValue(const JsonMapper& m, Intermediate::QuestType& r);
void ReadValue(const JsonMapper& m, Intermediate::StoryTask& r);
void ReadValue(const JsonMapper& m, Intermediate::Thumbnail& r);
void ReadValue(const JsonMapper& m, Intermediate::TaskParameters& r);
void ReadValue(const JsonMapper& m, Intermediate::Requirement& r);
void ReadValue(const JsonMapper& m, Intermediate::SerialQuestInfo& r);
void ReadValue(const JsonMapper& m, Intermediate::QuestGiverInfo& r);
void ReadValue(const JsonMapper& m, Intermediate::Position& r);
void ReadValue(const JsonMapper& m, Intermediate::TranslationsRoot& r);
void ReadValue(const JsonMapper& m, Intermediate::KeyValueList& r);
void ReadValue(const JsonMapper& m, Intermediate::Episode& r);
void ReadValue(const JsonMapper& m, Intermediate::EpisodeList& r);
void ReadValue(const JsonMapper& m, Intermediate::Idle& r);
void ReadValue(const JsonMapper& m, Intermediate::Food& r);
void ReadValue(const JsonMapper& m, Intermediate::ItemList& r);
void ReadValue(const JsonMapper& m, Intermediate::Character& r);
void ReadValue(const JsonMapper& m, Intermediate::CharacterAnimationData& r);
void ReadValue(const JsonMapper& m, Intermediate::Clip& r);
void ReadValue(const JsonMapper& m, Intermediate::CharacterItem& r);
void ReadValue(const JsonMapper& m, Intermediate::NewsPaper& r);
void ReadValue(const JsonMapper& m, Intermediate::BamMeter& r);
void ReadValue(const JsonMapper& m, Intermediate::PersonalLife& r);
void ReadValue(const JsonMapper& m, CharacterRandom& r);
void ReadValue(const JsonMapper& m, CharacterCallout& r);
void ReadValue(const JsonMapper& m, ZLT_Data_RAW& r);

// Reads a list by handing each element to the overload for `T`. An empty array gives an empty
// list, while anything but an array is refused, so a single row has to be wrapped: for `Prices`,
// [{}] gives one row of defaults and {} is an error.
template <class T>
void ReadValue(const JsonMapper& m, std::vector<T>& out) {
    // A null list member does not get this far, because `Members` skips it and the list keeps its
    // default.
    if (!m.IsArray())
        m.Fail("expected an array of rows, got " + m.Json().dump());
    const std::size_t size = m.Size();
    // The array replaces what the list held; rows are not appended to earlier ones.
    out.clear();
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const JsonMapper element = m[i];
        // Null means "keep the default" for a member but is refused as a list element, since
        // skipping it would shift the index of the rows behind it. The failure is raised on
        // `element`, not on `m`, so that it is reported for the row and not for the list.
        if (element.IsNull())
            element.Fail("expected a row, got null");
        // The new element is default-constructed in place and then filled, so members the row
        // leaves out keep the defaults of `T`.
        ReadValue(element, out.emplace_back());
    }
}

/// The members of one row object.
class Members {
public:
    // Keeps a reference to `row`, not a copy, so a `Members` must not outlive the mapper it was
    // made from. The record readers satisfy this by holding it as a local beside their own
    // parameter `m`.
    explicit Members(const JsonMapper& row) : object(row) {}

    // Fills `member` from the value under `key`. Keys of the row that no reader asks for are never
    // looked at, which is how unknown keys come to be ignored.
    template <class T>
    void operator()(const char* key, T& member) const {
        // An absent key and an explicit null are treated alike: `member` is left untouched. The
        // null test has to come before `ReadValue`, because the overloads would take null as a
        // value of its own, for instance as the text null in an `AnyValue`.
        if (const std::optional<JsonMapper> value = object.Find(key); value && !value->IsNull())
            ReadValue(*value, member);
    }

private:
    const JsonMapper& object;
};

// The shape check shared by the record readers. It has to run before members are looked up, so
// that a number or an array in place of a row is refused instead of passing as a row with
// everything absent.
Members Object(const JsonMapper& m) {
    // The offending value is cut to 80 characters of its JSON text to keep the message short; a
    // shorter value is shown whole.
    if (!m.IsObject())
        m.Fail("expected a row object, got " + m.Json().dump().substr(0, 80));
    return Members(m);
}

// Numbers go to the mapper's own conversion; strings are parsed here, so "12" and 12 both give 12.
void ReadValue(const JsonMapper& m, int& out) {
    const nlohmann::ordered_json& json = m.Json();
    if (json.is_string()) {
        // A string holding an integer counts as that integer.
        const std::optional<std::int64_t> value = engine::ParseLong(json.get_ref<const std::string&>());
        // The parse is 64 bits wide, so the range has to be tested before narrowing: "3000000000"
        // parses but is above 2147483647 and is refused. `!value` stands first so that an empty
        // result is not dereferenced, and the cast below relies on `Fail` throwing.
        if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
            m.Fail("expected an integer, got " + json.dump());
        out = static_cast<int>(*value);
        return;
    }
    out = m.AsInt();
}

// Text members also accept numbers. An integer takes its digits straight from the JSON value, so
// 9007199254740993 keeps its last digit, which a trip through double would round to 2. A
// fractional number is held as a double after parsing, so its text is made from that value and not
// from the spelling in the document.
void ReadValue(const JsonMapper& m, std::string& out) {
    const nlohmann::ordered_json& json = m.Json();
    if (json.is_number_integer())
        out = json.dump();
    else if (json.is_number_float())
        out = engine::DoubleToString(json.get<double>());
    else
        out = m.AsString();
}

// The floating-point readers add no string case of their own and leave the accepted forms to the
// mapper.
void ReadValue(const JsonMapper& m, float& out) { out = m.AsFloat(); }
void ReadValue(const JsonMapper& m, double& out) { out = m.AsDouble(); }
// Accepts any shape and keeps it as JSON text. A string keeps its quotes, so the JSON string a is
// stored as three characters, and an object keeps its key order because the document is an ordered
// one. Absent and null members never arrive here from `Members`, so they stay "".
void ReadValue(const JsonMapper& m, AnyValue& out) { out.json = m.Json().dump(); }

// The pattern of the record readers: the key is the member's name, and the member's type selects
// the reader. Lookup is by key, so the order of keys in the document does not matter; the order of
// the calls only decides which of several bad members is reported. A member added to a record
// without a line here silently keeps its default.
void ReadValue(const JsonMapper& m, Intermediate::Quest& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("TypeId", r.TypeId);
    v("Order", r.Order);
    v("Name", r.Name);
    v("Description", r.Description);
    v("ThumbnailId", r.ThumbnailId);
    v("Tasks", r.Tasks);
    v("RequirementPackId", r.RequirementPackId);
    v("RewardPackId", r.RewardPackId);
    v("SerialQuestInfoId", r.SerialQuestInfoId);
    v("QuestGiverInfoId", r.QuestGiverInfoId);
}

void ReadValue(const JsonMapper& m, Intermediate::Task& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Type", r.Type);
    v("PriceId", r.PriceId);
    v("Description", r.Description);
    v("TaskParameters", r.TaskParameters);
    v("ExtraInfo", r.ExtraInfo);
    v("ThumbnailId", r.ThumbnailId);
    v("Order", r.Order);
    v("RewardPackId", r.RewardPackId);
    v("QuestId", r.QuestId);
}

void ReadValue(const JsonMapper& m, Intermediate::Dialogue& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("TaskId", r.TaskId);
    v("DialogueType", r.DialogueType);
    v("DialogueId", r.DialogueId);
}

// Serves both `Speechs` and `ExtraSpeechs`. The speakers are laid out flat as six numbered name
// and side pairs, so each number needs both of its lines.
void ReadValue(const JsonMapper& m, Intermediate::Speech& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("DialogueId", r.DialogueId);
    v("Order", r.Order);
    v("Text", r.Text);
    v("Side", r.Side);
    v("IsPhoneActive", r.IsPhoneActive);
    v("BackgroundName", r.BackgroundName);
    v("Speaker1", r.Speaker1);
    v("Spk1Side", r.Spk1Side);
    v("Speaker2", r.Speaker2);
    v("Spk2Side", r.Spk2Side);
    v("Speaker3", r.Speaker3);
    v("Spk3Side", r.Spk3Side);
    v("Speaker4", r.Speaker4);
    v("Spk4Side", r.Spk4Side);
    v("Speaker5", r.Speaker5);
    v("Spk5Side", r.Spk5Side);
    v("Speaker6", r.Speaker6);
    v("Spk6Side", r.Spk6Side);
    v("TimeManagement", r.TimeManagement);
    v("BamMeter", r.BamMeter);
    v("CutScene", r.CutScene);
    v("PersonalLife", r.PersonalLife);
}

// `SpeechId` and `SpeakerId` are separate members; the first ties the row to a speech.
void ReadValue(const JsonMapper& m, Intermediate::Speaker& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("SpeechId", r.SpeechId);
    v("SpeakerName", r.SpeakerName);
    v("SpriteName", r.SpriteName);
    v("SpeakerId", r.SpeakerId);
    v("EmotionPrefabName", r.EmotionPrefabName);
    v("Side", r.Side);
}

void ReadValue(const JsonMapper& m, Intermediate::CutScene& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Name", r.Name);
    v("Status", r.Status);
    v("Data", r.Data);
}

// The key spelling is part of the document's format, including the lower-case names and
// `ParellelWalk`. A respelled key would no longer be found, and the member would keep its default
// without an error.
void ReadValue(const JsonMapper& m, Intermediate::Datum& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("CutsceneId", r.CutsceneId);
    v("CommandName", r.CommandName);
    v("charactername", r.charactername);
    v("locatorname", r.locatorname);
    v("zoomvalue", r.zoomvalue);
    v("ParellelWalk", r.ParellelWalk);
}

// `MKeys` and `MValues` are read independently of each other; `DataId` refers to a row of the
// `Data` table.
void ReadValue(const JsonMapper& m, Intermediate::Parameter& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("MKeys", r.MKeys);
    v("MValues", r.MValues);
    v("DataId", r.DataId);
}

// A locator row can carry its place in several forms: `PositionId`, the separate x, y and z, and
// `Postion`. All are kept as read, with no choice made between them here.
void ReadValue(const JsonMapper& m, Intermediate::Locator& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("AreaId", r.AreaId);
    v("Name", r.Name);
    v("PositionId", r.PositionId);
    v("YRotation", r.YRotation);
    v("x", r.x);
    v("y", r.y);
    v("z", r.z);
    v("Postion", r.Postion);
}

void ReadValue(const JsonMapper& m, Intermediate::TimeManagement& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Person", r.Person);
    v("FormatedId", r.FormatedId);
    v("SitLocator", r.SitLocator);
    v("SpawnLocator", r.SpawnLocator);
    v("WalkLocator", r.WalkLocator);
    v("CookingLocator", r.CookingLocator);
    v("Server", r.Server);
    v("Chef", r.Chef);
    v("TimeLimit", r.TimeLimit);
    v("Demand", r.Demand);
    v("Demand2", r.Demand2);
    v("Demand3", r.Demand3);
    v("Demand4", r.Demand4);
}

void ReadValue(const JsonMapper& m, Intermediate::CutSceneRoot& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("MName", r.MName);
    v("Cutscenes", r.Cutscenes);
}

void ReadValue(const JsonMapper& m, Intermediate::Price& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Type", r.Type);
    v("SubType", r.SubType);
    v("Value", r.Value);
}

void ReadValue(const JsonMapper& m, Intermediate::BamMeterReward& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Title", r.Title);
    v("Count", r.Count);
    v("Duration", r.Duration);
    v("SpecialPack", r.SpecialPack);
    v("AreaId", r.AreaId);
    v("Rank", r.Rank);
}

// Shares its first five keys with the `BamMeterReward` reader, but is tied to a `DayId` where that
// one has `AreaId` and `Rank`.
void ReadValue(const JsonMapper& m, Intermediate::DailyReward& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Title", r.Title);
    v("Count", r.Count);
    v("Duration", r.Duration);
    v("SpecialPack", r.SpecialPack);
    v("DayId", r.DayId);
}

void ReadValue(const JsonMapper& m, Intermediate::RewardItem& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Title", r.Title);
    v("Type", r.Type);
}

void ReadValue(const JsonMapper& m, Intermediate::StoryQuest& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("QuestId", r.QuestId);
    v("AreaNo", r.AreaNo);
    v("EpisodeNo", r.EpisodeNo);
    v("IsLastQuest", r.IsLastQuest);
}

void ReadValue(const JsonMapper& m, Intermediate::QuestType& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Type", r.Type);
    v("Limit", r.Limit);
    v("Order", r.Order);
}

void ReadValue(const JsonMapper& m, Intermediate::StoryTask& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("PreSceneId", r.PreSceneId);
    v("PostSceneId", r.PostSceneId);
    v("Percentage", r.Percentage);
    v("TaskId", r.TaskId);
}

void ReadValue(const JsonMapper& m, Intermediate::Thumbnail& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("AtlasName", r.AtlasName);
    v("SpriteName", r.SpriteName);
}

// The record has no members to fill, so only the shape is checked and the result of `Object` is
// dropped: {} and an object with any keys pass, [] is refused.
void ReadValue(const JsonMapper& m, Intermediate::TaskParameters&) { Object(m); }

void ReadValue(const JsonMapper& m, Intermediate::Requirement& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("PackId", r.PackId);
    v("Type", r.Type);
    v("SubType", r.SubType);
    v("Value", r.Value);
}

void ReadValue(const JsonMapper& m, Intermediate::SerialQuestInfo& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Index", r.Index);
    v("PackId", r.PackId);
}

void ReadValue(const JsonMapper& m, Intermediate::QuestGiverInfo& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("AnimName", r.AnimName);
    v("PackId", r.PackId);
}

// The coordinate keys are upper case here and lower case in the `Locator` reader, so lines cannot
// be copied between the two.
void ReadValue(const JsonMapper& m, Intermediate::Position& r) {
    Members v = Object(m);
    v("PositionId", r.PositionId);
    v("X", r.X);
    v("Y", r.Y);
    v("Z", r.Z);
}

// The header keys are spelled `MGameObject`, `MEnabled`, `MScript` and `MName`, unlike the m_
// names that `ExportHeader` uses.
void ReadValue(const JsonMapper& m, Intermediate::TranslationsRoot& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("MGameObject", r.MGameObject);
    v("MEnabled", r.MEnabled);
    v("MScript", r.MScript);
    v("MName", r.MName);
    v("LanguageCode", r.LanguageCode);
    v("KeyValueList", r.KeyValueList);
}

// Checks the shape alone, as for `TaskParameters`.
void ReadValue(const JsonMapper& m, Intermediate::KeyValueList&) { Object(m); }

// The same header keys as `TranslationsRoot` apart from `MScript`, which is ignored as an unknown
// key if an episode row has it.
void ReadValue(const JsonMapper& m, Intermediate::Episode& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("MGameObject", r.MGameObject);
    v("MEnabled", r.MEnabled);
    v("MName", r.MName);
    v("EpisodeList", r.EpisodeList);
}

// One episode's row, with three separate reward members that are read independently, so any of
// them may be absent.
void ReadValue(const JsonMapper& m, Intermediate::EpisodeList& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("EpisodeNo", r.EpisodeNo);
    v("Name", r.Name);
    v("AreaNo", r.AreaNo);
    v("Rewards", r.Rewards);
    v("QuarterRewards", r.QuarterRewards);
    v("ThirdQuarterRewards", r.ThirdQuarterRewards);
    v("OfferNo", r.OfferNo);
}

void ReadValue(const JsonMapper& m, Intermediate::Idle& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("CharacterId", r.CharacterId);
    v("CutsceneName", r.CutsceneName);
    v("Weight", r.Weight);
    v("Priority", r.Priority);
    v("QuestRequirements", r.QuestRequirements);
    v("QuestNotCompleteRequirements", r.QuestNotCompleteRequirements);
    v("IdleMode", r.IdleMode);
}

void ReadValue(const JsonMapper& m, Intermediate::Food& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Name", r.Name);
    v("Description", r.Description);
    v("Title", r.Title);
    v("Tips", r.Tips);
    v("Thumbnail", r.Thumbnail);
    v("Order", r.Order);
}

void ReadValue(const JsonMapper& m, Intermediate::ItemList& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("AreaNo", r.AreaNo);
    v("Price", r.Price);
    v("Name", r.Name);
    v("TemplateName", r.TemplateName);
    v("Skinnable", r.Skinnable);
    v("AnimateAppear", r.AnimateAppear);
    v("AnimateTap", r.AnimateTap);
    v("ReferenceItemId", r.ReferenceItemId);
    v("Type", r.Type);
}

void ReadValue(const JsonMapper& m, Intermediate::Character& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Name", r.Name);
    v("TemplateName", r.TemplateName);
    v("Order", r.Order);
    v("IsUnlockable", r.IsUnlockable);
    v("UnlockedArea", r.UnlockedArea);
    v("IsCustomer", r.IsCustomer);
    v("Type", r.Type);
    v("Job", r.Job);
    v("Zodiac", r.Zodiac);
    v("Likes", r.Likes);
    v("Dislikes", r.Dislikes);
    v("Motto", r.Motto);
    v("Description", r.Description);
}

void ReadValue(const JsonMapper& m, Intermediate::CharacterAnimationData& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Name", r.Name);
    v("AnimationName", r.AnimationName);
    v("Priority", r.Priority);
    v("AnimationGroup", r.AnimationGroup);
    v("StateType", r.StateType);
    v("Clips", r.Clips);
}

void ReadValue(const JsonMapper& m, Intermediate::Clip& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("ClipName", r.ClipName);
    v("Mirror", r.Mirror);
    v("Items", r.Items);
}

void ReadValue(const JsonMapper& m, Intermediate::CharacterItem& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Name", r.Name);
}

void ReadValue(const JsonMapper& m, Intermediate::NewsPaper& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Layout", r.Layout);
    v("Title", r.Title);
    v("Text", r.Text);
    v("SpriteName", r.SpriteName);
    v("EpisodeName", r.EpisodeName);
    v("Order", r.Order);
    v("Thumbnail", r.Thumbnail);
    v("Rewards", r.Rewards);
}

void ReadValue(const JsonMapper& m, Intermediate::BamMeter& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("Title", r.Title);
    v("StartTask", r.StartTask);
    v("EndTask", r.EndTask);
    v("RewardPackId", r.RewardPackId);
    v("SpeechId", r.SpeechId);
    v("ExtraParam", r.ExtraParam);
}

// `SpeachID` and `ReawardPack` are the document's spellings and have to stay in step with it.
void ReadValue(const JsonMapper& m, Intermediate::PersonalLife& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("ItemID", r.ItemID);
    v("BoardPosition", r.BoardPosition);
    v("SpeachID", r.SpeachID);
    v("ReawardPack", r.ReawardPack);
    v("Title", r.Title);
}

// This record and `CharacterCallout` come from `ZLTData` itself, since the story document uses the
// same types as the tables.
void ReadValue(const JsonMapper& m, CharacterRandom& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("SpeakerName", r.SpeakerName);
    v("Area", r.Area);
    v("WalkTarget", r.WalkTarget);
    v("Sit", r.Sit);
    v("TargetRandomAnim", r.TargetRandomAnim);
}

void ReadValue(const JsonMapper& m, CharacterCallout& r) {
    Members v = Object(m);
    v("Id", r.Id);
    v("SpeakerName", r.SpeakerName);
    v("Speech", r.Speech);
}

// The top of the descent: the document itself must be an object, and an absent table stays empty.
// Ids are not compared across or within tables, so duplicate rows are kept in document order and a
// reference to a row that does not exist is not noticed here.
void ReadValue(const JsonMapper& m, ZLT_Data_RAW& r) {
    Members v = Object(m);
    v("Quests", r.Quests);
    v("Tasks", r.Tasks);
    v("Dialogues", r.Dialogues);
    v("Speechs", r.Speechs);
    v("ExtraSpeechs", r.ExtraSpeechs);
    v("CutScenes", r.CutScenes);
    v("Data", r.Data);
    v("Parameters", r.Parameters);
    v("Speakers", r.Speakers);
    v("CharacterRandoms", r.CharacterRandoms);
    v("CharacterCallouts", r.CharacterCallouts);
    v("Locators", r.Locators);
    v("TimeManagements", r.TimeManagements);
    v("BamMeters", r.BamMeters);
    v("PersonalLives", r.PersonalLives);
    // A singular key does not imply a single object. This table is a list, as are
    // `SerialQuestInfo`, `QuestGiverInfo`, `TranslationsRoot`, `ItemList` and
    // `CharacterAnimationData`.
    v("CutSceneRoot", r.CutSceneRoot);
    v("Prices", r.Prices);
    v("BamMeterRewards", r.BamMeterRewards);
    v("DailyRewards", r.DailyRewards);
    v("RewardItems", r.RewardItems);
    v("StoryQuests", r.StoryQuests);
    v("QuestTypes", r.QuestTypes);
    v("StoryTasks", r.StoryTasks);
    v("Thumbnails", r.Thumbnails);
    // Holds one object and not a list, as does `KeyValueList` below, so the record overload is
    // chosen and an array is refused.
    v("TaskParameters", r.TaskParameters);
    v("Requirements", r.Requirements);
    v("SerialQuestInfo", r.SerialQuestInfo);
    v("QuestGiverInfo", r.QuestGiverInfo);
    v("Positions", r.Positions);
    v("TranslationsRoot", r.TranslationsRoot);
    v("KeyValueList", r.KeyValueList);
    v("Episodes", r.Episodes);
    v("EpisodeLists", r.EpisodeLists);
    v("Idles", r.Idles);
    v("Foods", r.Foods);
    v("ItemList", r.ItemList);
    v("Characters", r.Characters);
    v("CharacterAnimationData", r.CharacterAnimationData);
    v("Clips", r.Clips);
    v("CharacterItems", r.CharacterItems);
    v("NewsPapers", r.NewsPapers);
}

} // namespace

// `file` only labels errors; nothing is opened here. The tables are built in a local, so when a
// reader throws halfway the partly filled result is discarded and the caller gets either complete
// tables or the exception.
ZLTData::ZLT_Data_RAW ZLTRawReader::Read(std::string_view text, const std::string& file) {
    const nlohmann::ordered_json document = JsonMapper::Parse(text, file);
    ZLTData::ZLT_Data_RAW tables;
    // The temporary mapper lives until this call returns, which covers the references that the
    // `Members` objects keep to it.
    ReadValue(JsonMapper(document, file), tables);
    return tables;
}
