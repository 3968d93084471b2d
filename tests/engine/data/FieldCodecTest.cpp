/*
 * Takes serialized fields from JSON text into components and back, one field kind at a time.
 * PrefabWith wraps a few fields in a prefab, Read turns it into objects through ObjectReader, and
 * ErrorOf returns the message if that fails. The fields go through the registrations of
 * CodecProbe, Reward and Node, so a member without one is unknown to the format. ObjectWriter
 * gives the reverse direction, checked by reading its output again. The last test builds a
 * TypeInfo by hand to see which field names are turned down.
 */
#include "engine/data/FieldCodec.h"

#include "engine/base/EnumTable.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/data/ObjectReader.h"
#include "engine/data/ObjectWriter.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {

// The gap between 1 and 5 leaves numbers without a name, such as 7, which the writing test needs.
enum class Suit : std::int8_t { Hearts, Spades, Clubs = 5 };
inline constexpr EnumName<Suit> kSuitNames[] = {
    {Suit::Hearts, "Hearts"}, {Suit::Spades, "Spades"}, {Suit::Clubs, "Clubs"}};
inline constexpr EnumTable<Suit> kSuitTable{"Suit", kSuitNames};
// The overload is chosen by the argument's type and its value is ignored. The table has static
// storage, so the returned reference stays valid.
constexpr const EnumTable<Suit>& EnumTableOf(Suit) { return kSuitTable; }

struct Reward {
    ENGINE_STRUCT(Reward)
    int coins = 0;
    std::string item;
    Ref<GameObject> marker;
    // Kept out of the registration on purpose: naming it in JSON must fail as an unknown field.
    int runtimeOnly = 0; // not registered
};

ENGINE_STRUCT_REGISTER(Reward) {
    type.Field("coins", &Reward::coins).Field("item", &Reward::item).Field("marker", &Reward::marker);
}

// One serialized field of every supported kind.
class CodecProbe : public Behaviour {
    ENGINE_OBJECT(CodecProbe, Behaviour)

public:
    bool flag = false;
    std::int8_t tiny = 0;
    std::uint8_t byte = 0;
    std::int16_t shortValue = 0;
    std::uint16_t ushortValue = 0;
    int number = 0;
    unsigned unsignedValue = 0;
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string text;
    Suit suit = Suit::Hearts;
    Vector2 v2{0.0f, 0.0f};
    Vector3 v3{0.0f, 0.0f, 0.0f};
    Vector4 v4{0.0f, 0.0f, 0.0f, 0.0f};
    // The constructor takes w first, so this is the identity, while JSON gives a quaternion as [x,
    // y, z, w].
    Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
    Color color;
    std::vector<int> numbers;
    // The elements of a vector<bool> are packed bits without an address, so a codec cannot fill
    // them through a bool pointer as it could with other lists.
    std::vector<bool> flags;
    std::vector<std::vector<float>> grid;
    std::vector<Suit> suits;
    Reward reward;
    std::vector<Reward> rewards;
    Ref<GameObject> target;
    Ref<Transform> targetTransform;
    std::vector<Ref<GameObject>> targets;
};

// The names given here are the JSON keys and also the last part of the pointer in error messages.
// A new kind of field needs a member, an entry here and a value in the reading test.
ENGINE_REGISTER(CodecProbe) {
    type.Field("flag", &CodecProbe::flag)
        .Field("tiny", &CodecProbe::tiny)
        .Field("byte", &CodecProbe::byte)
        .Field("shortValue", &CodecProbe::shortValue)
        .Field("ushortValue", &CodecProbe::ushortValue)
        .Field("number", &CodecProbe::number)
        .Field("unsignedValue", &CodecProbe::unsignedValue)
        .Field("big", &CodecProbe::big)
        .Field("huge", &CodecProbe::huge)
        .Field("ratio", &CodecProbe::ratio)
        .Field("precise", &CodecProbe::precise)
        .Field("text", &CodecProbe::text)
        .Field("suit", &CodecProbe::suit)
        .Field("v2", &CodecProbe::v2)
        .Field("v3", &CodecProbe::v3)
        .Field("v4", &CodecProbe::v4)
        .Field("turn", &CodecProbe::turn)
        .Field("color", &CodecProbe::color)
        .Field("numbers", &CodecProbe::numbers)
        .Field("flags", &CodecProbe::flags)
        .Field("grid", &CodecProbe::grid)
        .Field("suits", &CodecProbe::suits)
        .Field("reward", &CodecProbe::reward)
        .Field("rewards", &CodecProbe::rewards)
        .Field("target", &CodecProbe::target)
        .Field("targetTransform", &CodecProbe::targetTransform)
        .Field("targets", &CodecProbe::targets);
}

// A record that holds a list of itself.
struct Node {
    // A std::vector may be declared with a type that is still incomplete, which lets the record
    // contain itself. Its depth is then set by the data, not by the type.
    ENGINE_STRUCT(Node)
    std::vector<Node> children;
};

ENGINE_STRUCT_REGISTER(Node) { type.Field("children", &Node::children); }

class TreeProbe : public Component {
    ENGINE_OBJECT(TreeProbe, Component)

public:
    Node root;
};

ENGINE_REGISTER(TreeProbe) { type.Field("root", &TreeProbe::root); }

// A prefab with one child "Child" and a CodecProbe whose fields are `fields` (a JSON object body).
std::string PrefabWith(const std::string& fields) {
    // The comma is added only when there are fields, so that an empty body still gives valid JSON.
    // The probe is the first component, hence "/components/0/" in the messages expected below.
    return R"({"name": "Root", "components": [{"type": "CodecProbe")" + (fields.empty() ? "" : ", " + fields) +
           R"(}], "children": [{"name": "Child"}]})";
}

// The text "test.json" is only a label that starts each error message. The null argument means no
// prefabs are on hand, so a {"prefab": ...} reference fails. The returned pointer owns the whole
// tree; callers keep it while they look at components, children and references.
std::unique_ptr<GameObject> Read(const std::string& text) {
    return ObjectReader::ReadPrefab(text, "test.json", "Root", nullptr);
}

// Returns "no error" when the text is accepted, so a case that should have failed shows up in the
// comparison. Exceptions other than JsonError pass through and fail the test.
std::string ErrorOf(const std::string& text) {
    try {
        Read(text);
    } catch (const JsonError& e) {
        return e.what();
    }
    return "no error";
}

TEST(FieldCodecTest, ReadsEveryKindOfField) {
    // The integers sit at the edges of their types, for example 18446744073709551615 for 64
    // unsigned bits, which a detour through double or a signed type would spoil. An enum is
    // accepted as a name, as a number in a string ("5" is Clubs) or as a plain number (0 is
    // Hearts). An empty path means the prefab's root, and fields left out of a record keep their
    // defaults.
    auto root = Read(PrefabWith(R"(
        "flag": true, "tiny": -128, "byte": 255, "shortValue": -32768, "ushortValue": 65535,
        "number": -7, "unsignedValue": 4294967295, "big": -9223372036854775808, "huge": 18446744073709551615,
        "ratio": 0.1, "precise": 0.1, "text": "caf\u00e9", "suit": "Clubs",
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "turn": [0, 0, 0, 2], "color": "#FF800040",
        "numbers": [3, 1, 2], "flags": [true, false, true], "grid": [[1], [], [2.5, 3]],
        "suits": ["Spades", "5", 0],
        "reward": {"coins": 10, "item": "hat", "marker": {"path": "Child"}},
        "rewards": [{"coins": 1}, {"item": "b", "marker": {"path": ""}}],
        "target": {"path": "Child"}, "targetTransform": {"path": "Child", "component": "Transform"},
        "targets": [{"path": ""}, null, {"path": "Child"}])"));
    const auto& p = *root->GetComponent<CodecProbe>();
    GameObject& child = root->GetChild(0);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.tiny, -128);
    EXPECT_EQ(p.byte, 255);
    EXPECT_EQ(p.shortValue, -32768);
    EXPECT_EQ(p.ushortValue, 65535);
    EXPECT_EQ(p.number, -7);
    EXPECT_EQ(p.unsignedValue, 4294967295u);
    EXPECT_EQ(p.big, INT64_MIN);
    EXPECT_EQ(p.huge, UINT64_MAX);
    // The float must be the one nearest to 0.1 and the double the one nearest to 0.1; a double
    // widened from the float would fail the next check.
    EXPECT_EQ(p.ratio, 0.1f);
    EXPECT_EQ(p.precise, 0.1);
    EXPECT_EQ(p.text, "caf\xc3\xa9");
    EXPECT_EQ(p.suit, Suit::Clubs);
    EXPECT_EQ(p.v2, Vector2(1, 2));
    EXPECT_EQ(p.v3, Vector3(1, 2, 3));
    EXPECT_EQ(p.v4, Vector4(1, 2, 3, 4));
    // The input [0, 0, 0, 2] has length 2, so dividing by it gives w = 1.
    EXPECT_EQ(p.turn, Quaternion(1, 0, 0, 0)); // normalised
    // "#FF800040" splits into the bytes 255, 128, 0 and 64, each divided by 255, with alpha last.
    EXPECT_EQ(p.color, Color(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));
    EXPECT_EQ(p.numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p.flags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(p.grid, (std::vector<std::vector<float>>{{1.0f}, {}, {2.5f, 3.0f}}));
    EXPECT_EQ(p.suits, (std::vector<Suit>{Suit::Spades, Suit::Clubs, Suit::Hearts}));
    EXPECT_EQ(p.reward.coins, 10);
    EXPECT_EQ(p.reward.item, "hat");
    EXPECT_EQ(p.reward.marker.Get(), &child);
    ASSERT_EQ(p.rewards.size(), 2u);
    EXPECT_EQ(p.rewards[0].coins, 1);
    EXPECT_EQ(p.rewards[1].marker.Get(), root.get());
    EXPECT_EQ(p.target.Get(), &child);
    EXPECT_EQ(p.targetTransform.Get(), &child.transform());
    ASSERT_EQ(p.targets.size(), 3u);
    EXPECT_EQ(p.targets[0].Get(), root.get());
    // A null in a list keeps its place as an invalid reference, so the entries after it do not
    // move up.
    EXPECT_FALSE(p.targets[1].IsValid());
    EXPECT_EQ(p.targets[2].Get(), &child);
}

TEST(FieldCodecTest, RotationsAndColoursHaveSeveralForms) {
    struct Case {
        const char* json;
        Color color;
    };
    // Alpha is 1 when it is left out, in each of the three forms. The channels of an object may
    // come in any order, and numbers are not limited to 1.
    const Case colours[] = {
        {R"([0.5, 0.25, 1])", {0.5f, 0.25f, 1.0f, 1.0f}},
        {R"([0.5, 0.25, 1, 0])", {0.5f, 0.25f, 1.0f, 0.0f}},
        {R"({"r": 2, "g": 0, "b": 0.5})", {2.0f, 0.0f, 0.5f, 1.0f}}, // HDR values are kept
        {R"({"a": 0.5, "b": 0, "g": 0, "r": 1})", {1.0f, 0.0f, 0.0f, 0.5f}},
        {R"("#00ff00")", {0.0f, 1.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : colours) {
        SCOPED_TRACE(c.json);
        auto root = Read(PrefabWith(std::string(R"("color": )") + c.json));
        EXPECT_EQ(root->GetComponent<CodecProbe>()->color, c.color);
    }
    // The number of elements decides the meaning: three are Euler angles in degrees, four are a
    // quaternion. The comparison allows a small difference for rounding.
    auto euler = Read(PrefabWith(R"("turn": [0, 90, 0])"));
    const Quaternion expected = EulerToQuaternion({0.0f, 90.0f, 0.0f});
    const Quaternion q = euler->GetComponent<CodecProbe>()->turn;
    EXPECT_NEAR(q.x, expected.x, 1e-6f);
    EXPECT_NEAR(q.y, expected.y, 1e-6f);
    EXPECT_NEAR(q.z, expected.z, 1e-6f);
    EXPECT_NEAR(q.w, expected.w, 1e-6f);
}

TEST(FieldCodecTest, BadValuesNameTheFileTheJsonPointerAndTheProblem) {
    struct Case {
        const char* fields;
        const char* message; // whole text, or its start when `prefixOnly`
        bool prefixOnly = false;
    };
    // Values are refused, not converted or wrapped: 128 does not fit a signed byte, -1 does not
    // become a huge unsigned number, and 1e39 is beyond the largest float, about 3.4e38. The
    // pointer goes down to the bad element, so in [[1], [true]] it ends in /1/0. An unknown key is
    // an error too, which catches misspelled names. A component reference can fail in three ways:
    // the object lacks a fitting component, the type is unknown, or the named type is not a
    // component.
    const Case cases[] = {
        {R"("number": "7")", "test.json: /components/0/number: expected an integer, got \"7\""},
        {R"("number": 1.5)", "test.json: /components/0/number: expected an integer, got 1.5"},
        {R"("tiny": 128)", "test.json: /components/0/tiny: 128 is out of range for a 8-bit integer"},
        {R"("byte": -1)", "test.json: /components/0/byte: -1 is out of range for a 8-bit unsigned integer"},
        {R"("ushortValue": 65536)",
         "test.json: /components/0/ushortValue: 65536 is out of range for a 16-bit unsigned integer"},
        {R"("huge": -1)", "test.json: /components/0/huge: -1 is out of range for a 64-bit unsigned integer"},
        {R"("ratio": 1e39)", "test.json: /components/0/ratio: ", true},
        {R"("flag": 1)", "test.json: /components/0/flag: expected true or false, got 1"},
        {R"("text": null)", "test.json: /components/0/text: expected a string, got null"},
        {R"("suit": "Diamonds")", "test.json: /components/0/suit: ", true},
        {R"("v3": [1, 2])", "test.json: /components/0/v3: expected an array of 3 numbers"},
        {R"("v2": [1, "2"])", "test.json: /components/0/v2/1: expected a number, got \"2\""},
        {R"("turn": [0, 0, 0, 0])", "test.json: /components/0/turn: a rotation quaternion cannot be zero"},
        {R"("turn": [1, 2])",
         "test.json: /components/0/turn: expected [x, y, z] Euler angles in degrees or an [x, y, z, w] quaternion"},
        {R"("color": "#12345")", "test.json: /components/0/color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {R"("color": "#12345G")", "test.json: /components/0/color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {R"("color": {"r": 1, "g": 1, "b": 1, "alpha": 1})",
         "test.json: /components/0/color/alpha: unknown colour channel \"alpha\""},
        {R"("numbers": [1, "a"])", "test.json: /components/0/numbers/1: expected an integer, got \"a\""},
        {R"("numbers": {"0": 1})", "test.json: /components/0/numbers: expected an array"},
        {R"("grid": [[1], [true]])", "test.json: /components/0/grid/1/0: expected a number, got true"},
        {R"("reward": {"coins": 1, "gems": 2})",
         "test.json: /components/0/reward/gems: unknown field \"gems\" in Reward"},
        {R"("reward": {"runtimeOnly": 2})",
         "test.json: /components/0/reward/runtimeOnly: unknown field \"runtimeOnly\" in Reward"},
        {R"("rewards": [{}, {"coins": "x"}])",
         "test.json: /components/0/rewards/1/coins: expected an integer, got \"x\""},
        {R"("target": {"path": "Nowhere"})", "test.json: /components/0/target: 'Root' has no object at \"Nowhere\""},
        {R"("target": {"path": "Child/Deeper"})",
         "test.json: /components/0/target: 'Root' has no object at \"Child/Deeper\""},
        {R"("target": "Child")",
         "test.json: /components/0/target: expected null or a reference {\"prefab\"|\"path\"|\"scene\": ...}"},
        {R"("target": {"path": "Child", "scene": "X"})",
         "test.json: /components/0/target: a reference names exactly one of \"prefab\", \"path\" and \"scene\""},
        {R"("target": {})",
         "test.json: /components/0/target: a reference names exactly one of \"prefab\", \"path\" and \"scene\""},
        {R"("target": {"path": "Child", "component": "Transform"})",
         "test.json: /components/0/target/component: a GameObject reference takes no \"component\""},
        {R"("target": {"path": "Child", "id": 3})",
         "test.json: /components/0/target/id: unknown key \"id\" in a reference"},
        {R"("target": {"scene": "Root"})", "test.json: /components/0/target: a {\"scene\": ...} reference is only "
                                           "allowed in scene files; use {\"path\": ...}"},
        {R"("target": {"prefab": "Chip"})", "test.json: /components/0/target: there are no prefabs to refer to here"},
        {R"("targetTransform": {"path": "", "component": "CodecProbe"})",
         "test.json: /components/0/targetTransform: 'Root' has no CodecProbe component that is a Transform"},
        {R"("targetTransform": {"path": "", "component": "Mystery"})",
         "test.json: /components/0/targetTransform/component: unknown component type \"Mystery\""},
        {R"("targetTransform": {"path": "", "component": "GameObject"})",
         "test.json: /components/0/targetTransform/component: \"GameObject\" is not a component type"},
        {R"("targets": [null, {"path": "Gone"}])",
         "test.json: /components/0/targets/1: 'Root' has no object at \"Gone\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string error = ErrorOf(PrefabWith(c.fields));
        // Most messages are compared in full, as the wording is part of what is tested. For the
        // out-of-range float and the unknown enum name only the file and the pointer are fixed.
        if (c.prefixOnly)
            EXPECT_THAT(error, ::testing::StartsWith(c.message));
        else
            EXPECT_EQ(error, c.message);
    }
}

TEST(FieldCodecTest, WrittenFieldsReadBackToTheSameText) {
    auto root = Read(PrefabWith(R"(
        "flag": true, "tiny": -3, "huge": 18446744073709551615, "ratio": 0.1, "precise": 0.30000000000000004,
        "text": "a\"b", "suit": "Spades", "suits": ["7"], "v2": [0.5, -1], "turn": [0, 90, 0], "color": [1, 0.5, 0.25, 1],
        "flags": [false, true], "grid": [[0.1, 0.2]], "reward": {"coins": 3, "marker": {"path": "Child"}},
        "rewards": [{"item": "x", "marker": null}], "target": {"path": ""},
        "targetTransform": {"path": "Child", "component": "Transform"}, "targets": [{"path": "Child"}])"));
    // The next lines look into this one Json value by reference, so it has to stay alive and
    // unchanged until the end of the test.
    const Json first = ObjectWriter::Write(*root);
    const Json& fields = first["components"][0];
    EXPECT_EQ(fields["ratio"].dump(), "0.1"); // the float's shortest text, not 0.10000000149011612
    EXPECT_EQ(fields["suit"], "Spades");
    EXPECT_EQ(fields["suits"], Json::parse(R"(["7"])")); // an unnamed value keeps its number
    EXPECT_EQ(fields["reward"]["marker"], Json::parse(R"({"path": "Child"})"));
    // A reference to a component writes the component's type beside the path, and reading needs it
    // to pick the component. A GameObject reference must not have that key.
    EXPECT_EQ(fields["targetTransform"], Json::parse(R"({"path": "Child", "component": "Transform"})"));

    // The second text is compared with the first and not with the input, because a value such as a
    // rotation or a colour can be spelled in more than one accepted form.
    auto again = Read(first.dump());
    EXPECT_EQ(ObjectWriter::Write(*again).dump(), first.dump());
}

TEST(FieldCodecTest, ValuesNestedTooDeepAreRefused) {
    // Builds a chain of count nodes: all the openings first, then as many closings, with an empty
    // list in the innermost node.
    auto nodes = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += R"({"children": [)";
        for (int i = 0; i < count; ++i)
            text += "]}";
        return R"({"components": [{"type": "TreeProbe", "root": )" + text + "}]}";
    };
    auto shallow = Read(nodes(10));
    const Node* n = &shallow->GetComponent<TreeProbe>()->root;
    int depth = 0;
    while (!n->children.empty()) {
        n = &n->children[0];
        ++depth;
    }
    // Ten nodes are joined by nine steps, since the first one is the root itself.
    EXPECT_EQ(depth, 9);
    // 200 nodes make 400 nested objects and arrays, plus 3 around them. That is under the 512
    // levels at which AssetBundleTest sees a file refused, so the limit of 64 for values is the
    // one that answers. Without such a limit, the recursion over a record that contains itself
    // would go as deep as the data asks.
    EXPECT_THAT(ErrorOf(nodes(200)), ::testing::EndsWith(": values are nested more than 64 deep"));
}

TEST(FieldCodecTest, ARegistrationNamesEachFieldOnceAndLeavesTheFormatsKeysAlone) {
    LogRecorder log;
    // The new type is given CodecProbe as its base, so its names are checked against the fields
    // registered there. The builder only needs members that CodecProbe has.
    TypeInfo info("Twice", &CodecProbe::StaticType());
    TypeBuilder<CodecProbe> builder(info);
    // The member is already registered in the base under "number", and that is allowed: names must
    // be unique, members need not be.
    builder.Field("other", &CodecProbe::number);
    struct Case {
        const char* name;
        const char* problem;
    };
    const Case cases[] = {{"other", "is registered twice"},
                          {"flag", "hides a field of a base type"},
                          {"type", "is reserved by the object format; choose another JSON name"},
                          {"enabled", "is reserved by the object format; choose another JSON name"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared for each case so that the message of an earlier one cannot satisfy
        // the check.
        log.Clear();
        builder.Field(c.name, &CodecProbe::number);
        EXPECT_TRUE(log.Contains(std::string("The serialized field '") + c.name + "' of Twice " + c.problem +
                                 "; it is not serialized."));
    }
    // A refused name is reported and skipped without an exception, and the field registered before
    // stays as it was.
    ASSERT_EQ(info.fields.All().size(), 1u);
    EXPECT_EQ(info.fields.All()[0]->Name(), "other");
}

} // namespace
