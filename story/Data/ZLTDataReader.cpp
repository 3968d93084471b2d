/*
 * Reads the story document into `ZLT_Data` and writes it back, with one `Fields` list per record
 * serving both directions. For reading, `StoryJsonTree` parses the text, a `Cursor` pairs each
 * node with its path, and `Codec` picks a reader by the member's C++ type; for a record it runs
 * `Fields` with a `FieldReader`, which calls `Codec` again for each member found. Writing mirrors
 * this with `FieldWriter` and ordered JSON. Keys that no record lists are ignored on reading, so
 * they are lost when the data is written again.
 */
#include "story/Data/ZLTDataReader.h"

#include "engine/base/JsonMapper.h"
#include "engine/base/NumberText.h"
#include "engine/data/Resources.h"

#include "story/Data/AttributeTypeEnumConverter.h"
#include "story/Data/StoryJsonTree.h"

#include <nlohmann/json.hpp>

#include <cmath>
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

// `V` is `FieldReader` or `FieldWriter`. Keys are compared exactly and a missing one is no error,
// so a changed key text silently leaves its member at the default when existing documents are
// read.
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
// Not named `Fields`, so it does not make `ExportHeader` a record by itself; each record with a
// header calls it first, which puts the header members at the front of the written object.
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
    // The key must stay letter for letter as the document has it, independent of how the C++
    // member is spelled.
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
    // Sides bypass `Codec`, which would have no rule for the enum: `Side` converts between the
    // enum and its JSON form.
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
    // The cast selects the base's overload. Without it the call would pick this same function
    // again and never end. A derived record with no `Fields` of its own would still match its
    // base's list, and its added members would be silently left out.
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
    // Case counts in the comparison, so `Dialogues` in a document would not fill this member.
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
    // The base members come first in the written object, followed by the two speech members that
    // only the final record has.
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
    // A list of records: `Codec` runs the `Fields` of `Speech` for each line, which in turn runs
    // that of `Speaker` for each entry of `speakersList`.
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
// The top of the document. The order here fixes the order of the tables in the written text; the
// reader accepts them in any order, and a table that is absent stays as `ZLT_Data` initialises it.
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

using Tree = StoryJsonTree;
using Kind = StoryJsonTree::Kind;

struct FieldReader;
struct FieldWriter;

// True for any type that has a matching `Fields`, found through the type's own namespace. It
// separates records from numbers, texts and containers in `Codec`, so a new record needs only its
// `Fields` to be readable and writable.
template <class R>
concept Record = requires(FieldReader& v, R& r) {
    Fields(v, r);
};

/// A value of the tree with the way to it, for errors: the JSON pointer is built only when a
/// value is refused.
struct Cursor {
    Cursor(const Tree& t, const Tree::Node& n) : tree(t), node(n) {}
    Cursor(const Cursor& owner, const Tree::Node& n, std::string_view memberKey)
        : tree(owner.tree), node(n), parent(&owner), key(memberKey) {}
    Cursor(const Cursor& owner, const Tree::Node& n, std::size_t elementIndex)
        : tree(owner.tree), node(n), parent(&owner), index(elementIndex), isElement(true) {}

    // The tree and the parents are referred to, not owned. Owners live in the calling functions
    // further up the stack, so a cursor must not be kept after the read that made it.
    const Tree& tree;
    const Tree::Node& node;
    const Cursor* parent = nullptr;
    std::string_view key;  // the member's key, or
    std::size_t index = 0; // the element's index when `isElement`
    bool isElement = false;

    std::string Pointer() const {
        // The root's pointer is the empty string. Further down, the name of the fourth quest gives
        // "/Quests/3/Name".
        if (!parent)
            return {};
        std::string token;
        if (isElement) {
            token = std::to_string(index);
        } else {
            // A slash separates tokens and a tilde starts an escape, so both are replaced: the key
            // "a/b" becomes "a~1b" and "a~b" becomes "a~0b". Going character by character keeps a
            // tilde just produced from being escaped again.
            for (char c : key)
                token += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        }
        return parent->Pointer() + "/" + token;
    }
    [[noreturn]] void Fail(const std::string& problem) const {
        throw engine::JsonError(ZLTDataReader::kResourcePath, Pointer(), problem);
    }
    bool IsNull() const { return node.kind == Kind::Null; }
    std::string_view Text() const { return tree.Text(node); }

    /// "an object", "the string \"x\"", ... for error text.
    std::string Describe() const {
        switch (node.kind) {
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return node.boolean ? "true" : "false";
        case Kind::Integer:
        case Kind::Unsigned:
        case Kind::Float:
            // Dumping gives numbers their JSON spelling and, in the case below, puts strings in
            // quotes with their special characters escaped.
            return "the number " + tree.ToJson(node).dump();
        case Kind::String:
            return "the string " + tree.ToJson(node).dump();
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
        }
        return "a value";
    }
};

/// Value readers on the tree and writers to ordered JSON. Members of a class, so each may use
/// every other whatever the order.
struct Codec {
    template <class I>
    static I ReadInteger(const Cursor& c) {
        // Stays empty for every refused form: floats, even 3.0, unsigned values above the 64-bit
        // signed range, and texts that hold no integer.
        std::optional<std::int64_t> value;
        const Tree::Node& n = c.node;
        if (n.kind == Kind::Integer)
            value = n.integer;
        else if (n.kind == Kind::Unsigned && n.unsignedValue <= static_cast<std::uint64_t>(INT64_MAX))
            value = static_cast<std::int64_t>(n.unsignedValue);
        else if (n.kind == Kind::String) // a string holding an integer counts as that integer
            value = engine::ParseLong(c.Text());
        // The range of the target type is checked on the 64-bit value, before the cast could cut
        // it: 2147483648 is refused for an int but accepted for a 64-bit member.
        if (!value || *value < std::numeric_limits<I>::min() || *value > std::numeric_limits<I>::max())
            c.Fail("expected an integer, got " + c.Describe());
        return static_cast<I>(*value);
    }

    static void Read(const Cursor& c, int& out) { out = ReadInteger<int>(c); }
    static void Read(const Cursor& c, std::int64_t& out) { out = ReadInteger<std::int64_t>(c); }
    static void Read(const Cursor& c, float& out) {
        const Tree::Node& n = c.node;
        // Unlike the integer reader, this one does not accept a number written as a string.
        double value = 0.0;
        if (n.kind == Kind::Integer)
            value = static_cast<double>(n.integer);
        else if (n.kind == Kind::Unsigned)
            value = static_cast<double>(n.unsignedValue);
        else if (n.kind == Kind::Float)
            value = n.number;
        else
            c.Fail("expected a number, got " + c.Describe());
        // Written as a negated "within range" so that NaN, which fails every comparison, is
        // refused as well. A value such as 1e39 fits a double but not a float and ends here.
        if (!(std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
            c.Fail(c.Describe() + " is out of range for a float");
        out = static_cast<float>(value);
    }
    static void Read(const Cursor& c, std::string& out) {
        const Tree::Node& n = c.node;
        // A number in a text member reads as its decimal text.
        if (n.kind == Kind::String)
            out.assign(c.Text());
        else if (n.kind == Kind::Integer)
            out = std::to_string(n.integer);
        else if (n.kind == Kind::Unsigned)
            out = std::to_string(n.unsignedValue);
        else if (n.kind == Kind::Float)
            out = engine::DoubleToString(n.number);
        else
            c.Fail("expected a string, got " + c.Describe());
    }
    // Kept as JSON text, not as plain text: a string keeps its quotes, which lets `Write` parse it
    // back to the same kind of value.
    static void Read(const Cursor& c, ZLTData::AnyValue& out) { out.json = c.tree.ToJson(c.node).dump(); }
    static void Read(const Cursor& c, std::map<std::string, std::string>& out) {
        if (c.node.kind != Kind::Object)
            c.Fail("expected an object of strings, got " + c.Describe());
        out.clear();
        for (std::uint32_t i = 0; i < c.node.count; ++i) {
            const Tree::Node& member = c.tree.Child(c.node, i);
            const Cursor value(c, member, c.tree.Key(member));
            // A null member is left out of the map, whereas a null array element is an error.
            if (value.IsNull())
                continue;
            std::string text;
            Read(value, text);
            out.emplace(std::string(value.key), std::move(text)); // a repeated key: the first counts
        }
    }
    template <class T>
    static void Read(const Cursor& c, std::vector<T>& out) {
        if (c.node.kind != Kind::Array)
            c.Fail("expected an array, got " + c.Describe());
        out.clear();
        out.reserve(c.node.count);
        for (std::uint32_t i = 0; i < c.node.count; ++i) {
            const Cursor element(c, c.tree.Child(c.node, i), static_cast<std::size_t>(i));
            if (element.IsNull())
                element.Fail("expected an element, got null");
            // The element is created first and filled in place. If its reader throws, the
            // exception leaves `ZLTDataReader::Read` and the half-filled list is discarded with
            // the rest.
            Read(element, out.emplace_back());
        }
    }
    template <class T>
    static void Read(const Cursor& c, std::optional<T>& out) {
        // `FieldReader` calls this only for a member that is present and not null, so a value in
        // the optional means the document had one.
        Read(c, out.emplace());
    }
    template <Record R>
    static void Read(const Cursor& c, R& out);

    static void Write(Json& out, const int& value) { out = value; }
    static void Write(Json& out, const std::int64_t& value) { out = value; }
    static void Write(Json& out, const float& value) { JsonMapper::WriteFloat(out, value); }
    static void Write(Json& out, const std::string& value) { JsonMapper::WriteString(out, value); }
    static void Write(Json& out, const ZLTData::AnyValue& value) { out = Json::parse(value.json); }
    static void Write(Json& out, const std::map<std::string, std::string>& value) {
        out = Json::object();
        // The map iterates in key order, so the members are written sorted by key and not in the
        // order they were read.
        for (const auto& [key, text] : value)
            JsonMapper::WriteString(out[key], text);
    }
    template <class T>
    static void Write(Json& out, const std::vector<T>& value) {
        // Set before the loop, so an empty list is written as [] and not as null.
        out = Json::array();
        for (const T& element : value)
            Write(out.emplace_back(), element);
    }
    template <class T>
    static void Write(Json& out, const std::optional<T>& value) {
        // Needs a value: `FieldWriter` asks `Absent` first and skips an empty optional.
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
    // Empty text is not JSON and `Json::parse` would throw on it, so such a member is left out.
    static bool Absent(const ZLTData::AnyValue& value) { return value.json.empty(); }
};

struct FieldReader {
    const Cursor& object;
    std::uint32_t hint = 0; // members usually come in the order the record lists them

    /// The member `key`; none when absent. A repeated key: the first counts.
    std::optional<Cursor> Member(std::string_view key) {
        const std::uint32_t count = object.node.count;
        for (std::uint32_t n = 0; n < count; ++n) {
            // The search starts after the last match and wraps around. For members x, y, z read in
            // that order each is found at the first try, and the next search starts again at 0
            // because 3 % 3 is 0. A missing key costs a full round and leaves `hint` as it was.
            const std::uint32_t i = (hint + n) % count;
            const Tree::Node& member = object.tree.Child(object.node, i);
            if (object.tree.Key(member) == key) {
                hint = i + 1;
                return Cursor(object, member, key);
            }
        }
        return std::nullopt;
    }
    template <class T>
    void operator()(const char* key, T& member) {
        // Absent and null are treated alike: the member keeps the value it already has.
        if (const std::optional<Cursor> found = Member(key); found && !found->IsNull())
            Codec::Read(*found, member);
    }
    void Side(const char* key, ZLTData::SpeechSides& member) {
        const std::optional<Cursor> found = Member(key);
        if (!found)
            return;
        // The converter works on a `JsonMapper`, so this one value is turned back into ordinary
        // JSON. A null is not skipped here as it is for other members; the converter decides what
        // it means.
        const Json value = found->tree.ToJson(found->node);
        member = ZLTData::AttributeTypeEnumConverter::ReadJson<ZLTData::SpeechSides>(
            JsonMapper(value, ZLTDataReader::kResourcePath, found->Pointer()));
    }
};

struct FieldWriter {
    Json& object;

    template <class T>
    void operator()(const char* key, T& member) const {
        // Tested before `object[key]`, because that lookup alone would already create the member
        // with a null value.
        if (!Codec::Absent(member))
            Codec::Write(object[key], member);
    }
    void Side(const char* key, ZLTData::SpeechSides& member) const {
        JsonMapper::WriteEnum(object[key], member, ZLTData::kSpeechSidesTable);
    }
};

template <Record R>
void Codec::Read(const Cursor& c, R& out) {
    if (c.node.kind != Kind::Object)
        c.Fail("expected an object, got " + c.Describe());
    // Each object gets its own reader, so the search position of an outer record is not disturbed
    // by the records nested in it.
    FieldReader reader{c};
    Fields(reader, out);
}

template <Record R>
void Codec::Write(Json& out, const R& value) {
    // Makes a record with no written members come out as {} and not as null.
    out = Json::object();
    FieldWriter writer{out};
    // The writer only reads the members; the visitor takes them by reference for both uses.
    Fields(writer, const_cast<R&>(value));
}

} // namespace

ZLTData::ZLT_Data ZLTDataReader::Read(std::string_view text) {
    const StoryJsonTree tree = StoryJsonTree::Parse(text, kResourcePath, JsonMapper::kMaxDepth);
    ZLTData::ZLT_Data data;
    // The root passes no null check on the way, so a document that is just null is refused with
    // "expected an object, got null". The tree may go afterwards because the readers copy texts
    // into `data`.
    Codec::Read(Cursor(tree, tree.Root()), data);
    return data;
}

ZLTData::ZLT_Data ZLTDataReader::Load() {
    const std::optional<std::string> text = engine::Resources::LoadText(kResourcePath);
    // A missing resource raises the same exception type as malformed content, with an empty
    // pointer, so callers can handle both in one place.
    if (!text)
        throw engine::JsonError(kResourcePath, "", "the resource is missing");
    return Read(*text);
}

std::string ZLTDataReader::Write(const ZLTData::ZLT_Data& data) {
    Json document;
    Codec::Write(document, data);
    // Indents by one tab per level. The library's dump throws if a text is not valid UTF-8, so no
    // partial document is returned.
    return document.dump(1, '\t');
}
