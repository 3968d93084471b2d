#include "story/Data/ZLTDataReader.h"

#include "engine/base/JsonMapper.h"
#include "engine/base/NumberText.h"
#include "engine/data/Resources.h"

#include "story/Data/AttributeTypeEnumConverter.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;
using engine::JsonMapper;

// Every record lists its members once, in declaration order, for the reader and the writer
// alike. `v(key, member)` reads or writes one member; the side members go through
// `v.Side(key, member)`. A derived record lists its base first.
namespace ZLTData {

template <class V>
void Fields(V& v, MObjectRef& r) {
    v("m_FileID", r.m_FileID);
    v("m_PathID", r.m_PathID);
}
template <class V>
void Fields(V& v, MScript& r) {
    v("m_FileID", r.m_FileID);
    v("m_PathID", r.m_PathID);
}
template <class V>
void Header(V& v, ExportHeader& r) {
    v("m_GameObject", r.m_GameObject);
    v("m_Enabled", r.m_Enabled);
    v("m_Script", r.m_Script);
    v("m_Name", r.m_Name);
}
template <class V>
void Fields(V& v, Vector3& r) {
    v("x", r.x);
    v("y", r.y);
    v("z", r.z);
}

namespace Intermediate {

template <class V>
void Fields(V& v, BamMeter& r) {
    v("Id", r.Id);
    v("Title", r.Title);
    v("StartTask", r.StartTask);
    v("EndTask", r.EndTask);
    v("RewardPackId", r.RewardPackId);
    v("SpeechId", r.SpeechId);
    v("ExtraParam", r.ExtraParam);
}
template <class V>
void Fields(V& v, PersonalLife& r) {
    v("Id", r.Id);
    v("ItemID", r.ItemID);
    v("SpeachID", r.SpeachID);
    v("ReawardPack", r.ReawardPack);
    v("BoardPosition", r.BoardPosition);
    v("Title", r.Title);
}

} // namespace Intermediate

namespace Final {

template <class V>
void Fields(V& v, Speaker& r) {
    v("speakerId", r.speakerId);
    v("speakerName", r.speakerName);
    v("spriteName", r.spriteName);
    v("emotionPrefabName", r.emotionPrefabName);
    v.Side("side", r.side);
}
template <class V>
void Fields(V& v, Speech& r) {
    v("order", r.order);
    v("text", r.text);
    v.Side("side", r.side);
    v("IsPhoneActive", r.IsPhoneActive);
    v("speakersList", r.speakersList);
    v("BackgroundName", r.BackgroundName);
    v("TimeManagementId", r.TimeManagementId);
    v("BamMeterId", r.BamMeterId);
    v("CutSceneId", r.CutSceneId);
    v("PersonalLife", r.PersonalLife);
}
template <class V>
void Fields(V& v, RewardItem& r) {
    v("Id", r.Id);
    v("Title", r.Title);
    v("Type", r.Type);
}
template <class V>
void Fields(V& v, RewardPack& r) {
    v("Id", r.Id);
    v("Title", r.Title);
    v("Count", r.Count);
    v("Duration", r.Duration);
    v("SpecialPack", r.SpecialPack);
}
template <class V>
void Fields(V& v, BamMeterReward& r) {
    Fields(v, static_cast<RewardPack&>(r));
    v("AreaId", r.AreaId);
    v("Rank", r.Rank);
}
template <class V>
void Fields(V& v, DailyReward& r) {
    Fields(v, static_cast<RewardPack&>(r));
    v("DayId", r.DayId);
}
template <class V>
void Fields(V& v, Price& r) {
    v("Type", r.Type);
    v("SubType", r.SubType);
    v("Value", r.Value);
}
template <class V>
void Fields(V& v, Thumbnail& r) {
    v("Id", r.Id);
    v("AtlasName", r.AtlasName);
    v("SpriteName", r.SpriteName);
}
template <class V>
void Fields(V& v, Requirement& r) {
    v("Id", r.Id);
    v("PackId", r.PackId);
    v("Type", r.Type);
    v("SubType", r.SubType);
    v("Value", r.Value);
}
template <class V>
void Fields(V& v, SerialQuestInfo& r) {
    v("Id", r.Id);
    v("Index", r.Index);
}
template <class V>
void Fields(V& v, QuestGiverInfo& r) {
    v("Id", r.Id);
    v("AnimName", r.AnimName);
}
template <class V>
void Fields(V& v, Task& r) {
    v("Id", r.Id);
    v("Type", r.Type);
    v("Price", r.Price);
    v("Description", r.Description);
    v("ExtraInfo", r.ExtraInfo);
    v("Thumbnail", r.Thumbnail);
    v("TaskParameters", r.TaskParameters);
    v("Rewards", r.Rewards);
    v("Order", r.Order);
    v("dialogues", r.dialogues);
}
template <class V>
void Fields(V& v, StoryQuest& r) {
    v("QuestId", r.QuestId);
    v("AreaNo", r.AreaNo);
    v("EpisodeNo", r.EpisodeNo);
    v("IsLastQuest", r.IsLastQuest);
}
template <class V>
void Fields(V& v, StoryTask& r) {
    v("PreSceneId", r.PreSceneId);
    v("PostSceneId", r.PostSceneId);
    v("Percentage", r.Percentage);
    v("TaskId", r.TaskId);
}
template <class V>
void Fields(V& v, Datum& r) {
    v("id", r.id);
    v("commandName", r.commandName);
    v("requirements", r.requirements);
    v("parameters", r.parameters);
}
template <class V>
void Fields(V& v, Locator& r) {
    v("Id", r.Id);
    v("AreaId", r.AreaId);
    v("Name", r.Name);
    v("PositionId", r.PositionId);
    v("YRotation", r.YRotation);
    v("Position", r.Position);
}
template <class V>
void Fields(V& v, TimeManagement& r) {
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
template <class V>
void Fields(V& v, BamMeter& r) {
    Intermediate::Fields(v, static_cast<Intermediate::BamMeter&>(r));
    v("PreSpeechs", r.PreSpeechs);
    v("PostSpeechs", r.PostSpeechs);
}
template <class V>
void Fields(V& v, PersonalLife& r) {
    Intermediate::Fields(v, static_cast<Intermediate::PersonalLife&>(r));
    v("PreSpeechs", r.PreSpeechs);
    v("PostSpeechs", r.PostSpeechs);
}
template <class V>
void Fields(V& v, KeyValueList& r) {
    v("Key", r.Key);
    v("Value", r.Value);
}
template <class V>
void Fields(V& v, TranslationsRoot& r) {
    Header(v, r);
    v("LanguageCode", r.LanguageCode);
    v("KeyValueList", r.KeyValueList);
}

} // namespace Final

template <class V>
void Fields(V& v, DialogueData& r) {
    v("id", r.id);
    v("DialogueType", r.DialogueType);
    v("DialogueId", r.DialogueId);
    v("speechs", r.speechs);
}
template <class V>
void Fields(V& v, DialogRoot& r) {
    Header(v, r);
    v("Dialogs", r.Dialogs);
}
template <class V>
void Fields(V& v, QuestItem& r) {
    v("Id", r.Id);
    v("TypeId", r.TypeId);
    v("Order", r.Order);
    v("Name", r.Name);
    v("Description", r.Description);
    v("Thumbnail", r.Thumbnail);
    v("Tasks", r.Tasks);
    v("Rewards", r.Rewards);
    v("Requirements", r.Requirements);
    v("SerialQuestInfo", r.SerialQuestInfo);
    v("QuestGiverInfo", r.QuestGiverInfo);
}
template <class V>
void Fields(V& v, Cutscene& r) {
    v("id", r.id);
    v("name", r.name);
    v("status", r.status);
    v("data", r.data);
}
template <class V>
void Fields(V& v, CharacterRandom& r) {
    v("Id", r.Id);
    v("SpeakerName", r.SpeakerName);
    v("Area", r.Area);
    v("WalkTarget", r.WalkTarget);
    v("Sit", r.Sit);
    v("TargetRandomAnim", r.TargetRandomAnim);
}
template <class V>
void Fields(V& v, CharacterCallout& r) {
    v("Id", r.Id);
    v("SpeakerName", r.SpeakerName);
    v("Speech", r.Speech);
}
template <class V>
void Fields(V& v, ZLT_Data& r) {
    v("Quests", r.Quests);
    v("Speakers", r.Speakers);
    v("Locators", r.Locators);
    v("Cutscenes", r.Cutscenes);
    v("TimeManagements", r.TimeManagements);
    v("BamMeters", r.BamMeters);
    v("PersonalLives", r.PersonalLives);
    v("Prices", r.Prices);
    v("BamMeterRewards", r.BamMeterRewards);
    v("DailyRewards", r.DailyRewards);
    v("RewardItems", r.RewardItems);
    v("StoryQuests", r.StoryQuests);
    v("StoryTasks", r.StoryTasks);
    v("Thumbnails", r.Thumbnails);
    v("Requirements", r.Requirements);
    v("SerialQuestInfos", r.SerialQuestInfos);
    v("QuestGiverInfos", r.QuestGiverInfos);
    v("Positions", r.Positions);
    v("TranslationsRoot", r.TranslationsRoot);
    v("CharacterRandoms", r.CharacterRandoms);
    v("CharacterCallouts", r.CharacterCallouts);
}

} // namespace ZLTData

namespace {

struct FieldReader;
struct FieldWriter;

template <class R>
concept Record = requires(FieldReader& v, R& r) {
    Fields(v, r);
};

/// "an object", "a string", ... for error text.
std::string KindOf(const Json& json) {
    switch (json.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "the string " + json.dump();
    case Json::value_t::boolean:
        return json.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "the number " + json.dump();
    default:
        return "a value";
    }
}

/// Value codecs. Members of a class, so each may use every other whatever the order.
struct Codec {
    template <class I>
    static I ReadInteger(const JsonMapper& m) {
        const Json& json = m.Json();
        if (json.is_string()) {
            // A string holding an integer counts as that integer.
            std::optional<std::int64_t> parsed = engine::ParseLong(json.get_ref<const std::string&>());
            if (!parsed || *parsed < std::numeric_limits<I>::min() || *parsed > std::numeric_limits<I>::max())
                m.Fail("expected an integer, got " + KindOf(json));
            return static_cast<I>(*parsed);
        }
        if (!json.is_number_integer())
            m.Fail("expected an integer, got " + KindOf(json));
        if constexpr (std::is_same_v<I, int>)
            return m.AsInt();
        else
            return m.AsInt64();
    }

    static void Read(const JsonMapper& m, int& out) { out = ReadInteger<int>(m); }
    static void Read(const JsonMapper& m, std::int64_t& out) { out = ReadInteger<std::int64_t>(m); }
    static void Read(const JsonMapper& m, float& out) { out = m.AsFloat(); }
    static void Read(const JsonMapper& m, std::string& out) {
        const Json& json = m.Json();
        // A number in a text member reads as its decimal text.
        if (json.is_number_integer() || json.is_number_unsigned())
            out = json.dump();
        else if (json.is_number_float())
            out = engine::DoubleToString(json.get<double>());
        else if (json.is_string())
            out = json.get_ref<const std::string&>();
        else
            m.Fail("expected a string, got " + KindOf(json));
    }
    static void Read(const JsonMapper& m, ZLTData::AnyValue& out) { out.json = m.Json().dump(); }
    static void Read(const JsonMapper& m, std::map<std::string, std::string>& out) {
        if (!m.IsObject())
            m.Fail("expected an object of strings, got " + KindOf(m.Json()));
        out.clear();
        for (const std::string& key : m.Keys()) {
            const JsonMapper value = m[key];
            if (value.IsNull())
                continue;
            std::string text;
            Read(value, text);
            out.insert_or_assign(key, std::move(text));
        }
    }
    template <class T>
    static void Read(const JsonMapper& m, std::vector<T>& out) {
        if (!m.IsArray())
            m.Fail("expected an array, got " + KindOf(m.Json()));
        const std::size_t size = m.Size();
        out.clear();
        out.reserve(size);
        for (std::size_t i = 0; i < size; ++i) {
            const JsonMapper element = m[i];
            if (element.IsNull())
                element.Fail("expected an element, got null");
            Read(element, out.emplace_back());
        }
    }
    template <class T>
    static void Read(const JsonMapper& m, std::optional<T>& out) {
        Read(m, out.emplace());
    }
    template <Record R>
    static void Read(const JsonMapper& m, R& out);

    static void Write(Json& out, const int& value) { out = value; }
    static void Write(Json& out, const std::int64_t& value) { out = value; }
    static void Write(Json& out, const float& value) { JsonMapper::WriteFloat(out, value); }
    static void Write(Json& out, const std::string& value) { JsonMapper::WriteString(out, value); }
    static void Write(Json& out, const ZLTData::AnyValue& value) { out = Json::parse(value.json); }
    static void Write(Json& out, const std::map<std::string, std::string>& value) {
        out = Json::object();
        for (const auto& [key, text] : value)
            JsonMapper::WriteString(out[key], text);
    }
    template <class T>
    static void Write(Json& out, const std::vector<T>& value) {
        out = Json::array();
        for (const T& element : value)
            Write(out.emplace_back(), element);
    }
    template <class T>
    static void Write(Json& out, const std::optional<T>& value) {
        Write(out, *value);
    }
    template <Record R>
    static void Write(Json& out, const R& value);

    template <class T>
    static bool Absent(const T&) {
        return false;
    }
    template <class T>
    static bool Absent(const std::optional<T>& value) {
        return !value;
    }
    static bool Absent(const ZLTData::AnyValue& value) { return value.json.empty(); }
};

struct FieldReader {
    const JsonMapper& object;

    /// The member `key`; none when absent or null.
    std::optional<JsonMapper> Member(const char* key) const {
        std::optional<JsonMapper> found = object.Find(key);
        if (found && found->IsNull())
            return std::nullopt;
        return found;
    }
    template <class T>
    void operator()(const char* key, T& member) const {
        if (const std::optional<JsonMapper> found = Member(key))
            Codec::Read(*found, member);
    }
    void Side(const char* key, ZLTData::SpeechSides& member) const {
        if (const std::optional<JsonMapper> found = object.Find(key))
            member = ZLTData::AttributeTypeEnumConverter::ReadJson<ZLTData::SpeechSides>(*found);
    }
};

struct FieldWriter {
    Json& object;

    template <class T>
    void operator()(const char* key, T& member) const {
        if (!Codec::Absent(member))
            Codec::Write(object[key], member);
    }
    void Side(const char* key, ZLTData::SpeechSides& member) const {
        JsonMapper::WriteEnum(object[key], member, ZLTData::kSpeechSidesTable);
    }
};

template <Record R>
void Codec::Read(const JsonMapper& m, R& out) {
    if (!m.IsObject())
        m.Fail("expected an object, got " + KindOf(m.Json()));
    FieldReader reader{m};
    Fields(reader, out);
}

template <Record R>
void Codec::Write(Json& out, const R& value) {
    out = Json::object();
    FieldWriter writer{out};
    // The writer only reads the members; the visitor takes them by reference for both uses.
    Fields(writer, const_cast<R&>(value));
}

} // namespace

ZLTData::ZLT_Data ZLTDataReader::Read(std::string_view text) {
    const Json document = JsonMapper::Parse(text, kResourcePath);
    ZLTData::ZLT_Data data;
    Codec::Read(JsonMapper(document, kResourcePath), data);
    return data;
}

ZLTData::ZLT_Data ZLTDataReader::Load() {
    const std::optional<std::string> text = engine::Resources::LoadText(kResourcePath);
    if (!text)
        throw engine::JsonError(kResourcePath, "", "the resource is missing");
    return Read(*text);
}

std::string ZLTDataReader::Write(const ZLTData::ZLT_Data& data) {
    Json document;
    Codec::Write(document, data);
    return document.dump(1, '\t');
}
