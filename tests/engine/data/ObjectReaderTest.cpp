/*
 * Checks how JSON text becomes object trees: ReadPrefab gives one root, ReadScene a list of roots,
 * and bad input gives a JsonError with the file, the JSON pointer and a message. Read and ErrorOf
 * are short ways to the two outcomes, and most error texts are compared in full, so new wording in
 * the reader has to be repeated here. InstanceTest adds a prototype named Card and a lookup
 * function for it, which lets prefab instances and their overrides be tested without prefab files
 * on disk.
 */
#include "engine/data/ObjectReader.h"

#include "engine/base/JsonMapper.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/DeepJson.h"
#include "tests/engine/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// Covers a plain value, an object reference and a component reference. Awake is recorded to prove
// that reading alone does not trigger it.
class ReaderProbe : public Behaviour {
    ENGINE_OBJECT(ReaderProbe, Behaviour)

public:
    int value = 0;
    Ref<GameObject> link;
    // In JSON a component reference is a path and, if wanted, a "component" name. Without that
    // name, the type of the field decides what is looked for, as the 'Child' row of the error
    // table shows.
    Ref<ReaderProbe> peer;
    void Awake() override { Journal().push_back(GetName() + ":Awake"); }
};

// The names given here are the keys that the JSON uses for a component, next to "type" and
// "enabled".
ENGINE_REGISTER(ReaderProbe) {
    type.Field("value", &ReaderProbe::value).Field("link", &ReaderProbe::link).Field("peer", &ReaderProbe::peer);
}

// A component that is not a Behaviour.
class ReaderMarker : public Component {
    ENGINE_OBJECT(ReaderMarker, Component)

public:
    // Tells markers apart when one object has several of them.
    std::string label;
};

ENGINE_REGISTER(ReaderMarker) { type.Field("label", &ReaderMarker::label); }

// The fixed file name and default object name turn up again in the expected texts: "obj.json"
// starts the messages and 'FromFile' stands for a root without a name. Without a lookup, a
// "prefab" key is an error.
std::unique_ptr<GameObject> Read(const std::string& text, ObjectReader::PrefabLookup prefabs = nullptr) {
    return ObjectReader::ReadPrefab(text, "obj.json", "FromFile", std::move(prefabs));
}

// Catches JsonError alone, so another kind of exception escapes and fails the test. A read that
// succeeds gives "no error", which makes a failed comparison easy to understand.
std::string ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const JsonError& e) {
        return e.what();
    }
    return "no error";
}

class ObjectReaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
        Layers::SetLayerName(8, "Board");
    }
};

// Leaves out some keys on purpose: the root has no name, and the last child is an empty object, so
// the defaults are checked along with the values.
TEST_F(ObjectReaderTest, ReadsTheObjectFormatIntoAnInertTree) {
    auto root = Read(R"({
        "layer": "UI", "tag": "Player",
        "transform": {"position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 1]},
        "components": [{"type": "ReaderProbe", "value": 4}, {"type": "ReaderMarker", "label": "m"},
                       {"type": "ReaderProbe", "enabled": false}],
        "children": [{"name": "A", "active": false, "layer": 8, "children": [{"name": "A1"}]}, {}]
    })");
    EXPECT_EQ(root->GetName(), "FromFile"); // no "name": the caller's default (the file stem)
    EXPECT_EQ(root->layer, Layers::UI);
    EXPECT_EQ(root->tag, "Player");
    EXPECT_EQ(root->transform().localPosition(), Vector3(1, 2, 3));
    // Compared with a tolerance, since the angle is turned into a rotation and back.
    EXPECT_NEAR(root->transform().localEulerAngles().z, 90.0f, 1e-4f);
    EXPECT_EQ(root->transform().localScale(), Vector3(2, 2, 1));
    // Four is the Transform plus the three listed components. This has to hold before the lookups
    // by index below.
    ASSERT_EQ(root->ComponentCount(), 4u); // the Transform first, then in file order
    // static_cast checks nothing at run time, so the index must fit the file order: 1 is the first
    // probe, 2 the marker, 3 the disabled probe.
    EXPECT_EQ(static_cast<ReaderProbe&>(root->GetComponentAt(1)).value, 4);
    EXPECT_EQ(static_cast<ReaderMarker&>(root->GetComponentAt(2)).label, "m");
    EXPECT_FALSE(static_cast<ReaderProbe&>(root->GetComponentAt(3)).enabled());
    EXPECT_EQ(root->GetComponentAt(1).GetName(), "FromFile");

    ASSERT_EQ(root->ChildCount(), 2u);
    GameObject& a = root->GetChild(0);
    EXPECT_EQ(a.GetName(), "A");
    EXPECT_FALSE(a.activeSelf());
    // Here the layer is given as a number and on the root as a name; both forms are accepted.
    EXPECT_EQ(a.layer, 8);
    EXPECT_EQ(a.GetChild(0).GetName(), "A1");
    // The default name passed by the caller goes to the root alone. A child without a name is
    // called "GameObject".
    EXPECT_EQ(root->GetChild(1).GetName(), "GameObject");

    // Read objects are in no scene and got no callbacks.
    EXPECT_TRUE(root->IsInert());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ObjectReaderTest, RejectsBadDataWithTheFileAndTheJsonPointer) {
    // One bad text and the full message expected for it. The last row is different: its message is
    // just the file prefix, which the loop treats as a mark.
    struct Case {
        const char* json;
        const char* message;
    };
    // The pointer goes to the value at fault: an unknown key is named itself, while a missing one
    // is reported at the object that lacks it, as in /components/0. A reference that finds nothing
    // is reported at the field, not at the "path" inside it. In the "A/B" row the link sits two
    // levels down, yet the message names 'FromFile', because the search starts at the root.
    const Case cases[] = {
        {R"([])", "obj.json: (root): expected an object"},
        {R"({"nmae": "x"})", "obj.json: /nmae: unknown key \"nmae\""},
        {R"({"active": "yes"})", "obj.json: /active: expected true or false, got \"yes\""},
        {R"({"layer": "Nope"})", "obj.json: /layer: no layer is named \"Nope\""},
        {R"({"layer": 32})", "obj.json: /layer: layer 32 is outside 0..31"},
        {R"({"layer": true})", "obj.json: /layer: expected a layer name or number"},
        {R"({"tag": ""})", "obj.json: /tag: a tag cannot be empty (objects without one are \"Untagged\")"},
        {R"({"transform": {"pos": [0, 0, 0]}})", "obj.json: /transform/pos: unknown key \"pos\" in a transform"},
        {R"({"transform": {"scale": [1, 1]}})", "obj.json: /transform/scale: expected an array of 3 numbers"},
        {R"({"components": {}})", "obj.json: /components: expected an array of components"},
        {R"({"components": [{"value": 1}]})", "obj.json: /components/0: missing field \"type\""},
        {R"({"components": [{"type": "Nope"}]})", "obj.json: /components/0/type: unknown component type \"Nope\""},
        {R"({"components": [{"type": "GameObject"}]})",
         "obj.json: /components/0/type: \"GameObject\" is not a component type"},
        {R"({"components": [{"type": "Transform"}]})",
         "obj.json: /components/0/type: the Transform is given by \"transform\", not as a component"},
        {R"({"components": [{"type": "ReaderMarker"}, {"type": "ReaderProbe", "speed": 2}]})",
         "obj.json: /components/1/speed: unknown field \"speed\" in ReaderProbe"},
        {R"({"components": [{"type": "ReaderProbe", "value": "fast"}]})",
         "obj.json: /components/0/value: expected an integer, got \"fast\""},
        {R"({"components": [{"type": "ReaderMarker", "enabled": true}]})",
         "obj.json: /components/0/enabled: ReaderMarker is not a Behaviour: it has no \"enabled\""},
        {R"({"children": [{"name": "A"}, 3]})", "obj.json: /children/1: expected an object"},
        {R"({"children": [{"children": [{"components": [{"type": "ReaderProbe", "link": {"path": "A/B"}}]}]}]})",
         "obj.json: /children/0/children/0/components/0/link: 'FromFile' has no object at \"A/B\""},
        {R"({"components": [{"type": "ReaderProbe", "peer": {"path": "Child"}}], "children": [{"name": "Child"}]})",
         "obj.json: /components/0/peer: 'Child' has no ReaderProbe component"},
        {R"({"children": [{"prefab": "Chip"}]})",
         "obj.json: /children/0/prefab: there are no prefabs to make an instance of here"},
        {"{\"name\": \"x\",\n  \"tag\": }", "obj.json: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Counted before the read, because some rows fail after valid parts came first, such as
        // child "A" before the 3. Objects built up to that point must be gone again after the
        // error.
        const std::size_t before = ObjectDB::LiveCount();
        const std::string error = ErrorOf([&] { Read(c.json); });
        if (std::string(c.message) == "obj.json: ")
            EXPECT_THAT(error, ::testing::StartsWith("obj.json: parse error at line 2, column 10"));
        else
            EXPECT_EQ(error, c.message);
        EXPECT_EQ(ObjectDB::LiveCount(), before) << "a failed read keeps nothing";
    }
}

// R's own components stand in the text before its children, so B and C do not exist yet when the
// references to them are met. They can be resolved only once the tree is complete.
TEST_F(ObjectReaderTest, ReferencesMayPointForwardsAndAtComponents) {
    auto root = Read(R"({"name": "R", "components": [{"type": "ReaderProbe", "link": {"path": "B/C"},
                             "peer": {"path": "B", "component": "ReaderProbe"}}],
                         "children": [{"name": "B", "components": [{"type": "ReaderMarker"}, {"type": "ReaderProbe",
                             "link": {"path": ""}}], "children": [{"name": "C"}]}]})");
    auto* probe = root->GetComponent<ReaderProbe>();
    GameObject& b = root->GetChild(0);
    EXPECT_EQ(probe->link.Get(), &b.GetChild(0));
    // B has a marker before its probe, so the reference has to go by type and cannot just take the
    // first component.
    EXPECT_EQ(probe->peer.Get(), b.GetComponent<ReaderProbe>());
    EXPECT_EQ(b.GetComponent<ReaderProbe>()->link.Get(), root.get()) << "paths start at the root of the tree";
}

TEST_F(ObjectReaderTest, ObjectsNestedTooDeepAreRefused) {
    // Builds text with the given number of objects inside each other. A depth of 1 gives {}, and 3
    // gives {"children": [{"children": [{}]}]}.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 1; i < depth; ++i)
            text += R"({"children": [)";
        text += "{}";
        for (int i = 1; i < depth; ++i)
            text += "]}";
        return text;
    };
    // The limit itself is still accepted: 100 objects pass and 101 do not.
    EXPECT_NO_THROW(Read(nested(ObjectReader::kMaxDepth)));
    // The start of the message is left out because its pointer repeats /children/0 for each level.
    // 101 objects are 201 JSON levels, an object and an array for each step, which is below the
    // limit of 512 for the text, so it is the object limit that answers here.
    EXPECT_THAT(ErrorOf([&] { Read(nested(ObjectReader::kMaxDepth + 1)); }),
                ::testing::EndsWith(": objects are nested more than 100 deep"));

    // Text nested deeper than any object tree could be is refused before a JSON tree of it exists.
    const std::string deep = R"({"name": "Deep", "x": )" + DeepJson() + "}";
    // "x" is no valid key either, but the depth is what gets reported, so this check comes before
    // the keys are looked at.
    EXPECT_EQ(ErrorOf([&] { ObjectReader::ReadPrefab(deep, "deep.json", "Deep", nullptr); }),
              "deep.json: arrays and objects are nested more than 512 deep at line 1, column 539");
    // The same nesting after a shorter start: 19 characters stand before it here and 22 above, so
    // the column is 536 instead of 539.
    EXPECT_EQ(
        ErrorOf([&] { ObjectReader::ReadScene(R"({"roots": [], "x": )" + DeepJson() + "}", "deep.json", nullptr); }),
        "deep.json: arrays and objects are nested more than 512 deep at line 1, column 536");
}

// A prototype "Card" for instances: Card(ReaderProbe value 1, link -> Face, peer -> itself) / Face / Back.
class InstanceTest : public ObjectReaderTest {
protected:
    void SetUp() override {
        ObjectReaderTest::SetUp();
        // The component order matters to the tests: index 1 is the probe, 2 the marker "first", 3
        // the marker "second". Back has a rotation and a scale but no position, so a partial
        // transform override can be told from a full replacement.
        card = Read(R"({"name": "Card", "components": [{"type": "ReaderProbe", "value": 1, "link": {"path": "Face"},
                            "peer": {"path": "", "component": "ReaderProbe"}}, {"type": "ReaderMarker", "label": "first"},
                            {"type": "ReaderMarker", "label": "second"}],
                        "children": [{"name": "Face", "components": [{"type": "ReaderProbe", "value": 2}]},
                                     {"name": "Back", "transform": {"rotation": [0, 180, 0], "scale": [1, 1, 2]}}]})");
    }
    // Gives the reader three kinds of answer: an object, no object with a reason why it cannot be
    // read, or neither when the name is unknown. The function holds this fixture and hands out a
    // plain pointer, so it must not be used after the fixture is gone.
    ObjectReader::PrefabLookup Lookup() {
        return [this](const std::string& name) -> PrefabLookupResult {
            if (name == "Card")
                return {card.get(), {}};
            if (name == "Broken")
                return {nullptr, "prefab \"Broken\" cannot be read: it is broken"};
            return {};
        };
    }
    // The owner of the prototype. Instances are copies, so they do not take it over.
    std::unique_ptr<GameObject> card;
};

// Overrides touch the root, its components and one child, each in part, so the test can check that
// what they do not mention keeps the prototype's value.
TEST_F(InstanceTest, AnInstanceIsACopyWithItsOverrides) {
    auto root = Read(R"({"name": "Table", "children": [{"prefab": "Card", "overrides": {
                            "name": "Ace", "layer": "UI", "transform": {"position": [5, 0, 0]},
                            "components": {"ReaderProbe": {"value": 11, "link": {"path": "Back"}},
                                           "ReaderMarker[1]": {"label": "changed"}},
                            "children": {"Back": {"active": false, "transform": {"position": [0, 1, 0]}}}}}]})",
                     Lookup());
    GameObject& ace = root->GetChild(0);
    EXPECT_EQ(ace.GetName(), "Ace");
    EXPECT_EQ(ace.GetComponent<ReaderProbe>()->GetName(), "Ace") << "a component's name follows its object";
    EXPECT_EQ(ace.layer, Layers::UI);
    EXPECT_EQ(ace.transform().localPosition(), Vector3(5, 0, 0));
    auto* probe = ace.GetComponent<ReaderProbe>();
    EXPECT_EQ(probe->value, 11);
    // The prototype's link goes to Face; the override sends it to Back. Had the search started at
    // Table, "Back" would not be found, since Table's one child is the instance.
    EXPECT_EQ(probe->link.Get(), &ace.GetChild(1)) << "override paths start at the instance";
    EXPECT_EQ(probe->peer.Get(), probe) << "the prototype's inner reference moved to the copy";
    EXPECT_EQ(static_cast<ReaderMarker&>(ace.GetComponentAt(2)).label, "first");
    // The index in "ReaderMarker[1]" counts components of that type from zero, so it means the
    // second marker, which is component 3 of the object. A type without an index, like
    // "ReaderProbe" above, found the only one there is.
    EXPECT_EQ(static_cast<ReaderMarker&>(ace.GetComponentAt(3)).label, "changed");
    GameObject& back = ace.GetChild(1);
    EXPECT_FALSE(back.activeSelf());
    EXPECT_EQ(back.transform().localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(back.transform().localScale(), Vector3(1, 1, 2)) << "what is not overridden stays";
    // Face is not mentioned in the overrides and keeps its 2, although a probe on the root was
    // changed.
    EXPECT_EQ(ace.GetChild(0).GetComponent<ReaderProbe>()->value, 2);
    // The prototype is untouched.
    EXPECT_EQ(card->GetName(), "Card");
    // The overrides are applied to the copy. Had they reached the prototype, later instances would
    // start from 11 instead of 1.
    EXPECT_EQ(card->GetComponent<ReaderProbe>()->value, 1);
    EXPECT_TRUE(card->GetChild(1).activeSelf());
}

// The instance is the root of the text here, so the pointers start directly at /prefab or
// /overrides.
TEST_F(InstanceTest, BadInstancesNameThePointer) {
    struct Case {
        const char* json;
        const char* message;
    };
    // An instance takes no ordinary keys beside "prefab"; a change such as a name belongs in
    // "overrides". Card has two markers, so [0] and [1] exist and [2] is the first index out of
    // range. In an override the key already picks the component, so "type" counts as an unknown
    // field. The messages say 'Card', without the suffix that Instantiate adds.
    const Case cases[] = {
        {R"({"prefab": "Nope"})", "obj.json: /prefab: unknown prefab \"Nope\""},
        {R"({"prefab": "Broken"})", "obj.json: /prefab: prefab \"Broken\" cannot be read: it is broken"},
        {R"({"prefab": "Card", "name": "X"})",
         "obj.json: /name: unknown key \"name\" in a prefab instance (changes go in \"overrides\")"},
        {R"({"prefab": "Card", "overrides": {"colour": 1}})",
         "obj.json: /overrides/colour: unknown key \"colour\" in overrides"},
        {R"({"prefab": "Card", "overrides": {"children": {"Side": {}}}})",
         "obj.json: /overrides/children/Side: 'Card' has no child at \"Side\""},
        {R"({"prefab": "Card", "overrides": {"components": {"ReaderMarker[2]": {}}}})",
         "obj.json: /overrides/components/ReaderMarker[2]: 'Card' has no component \"ReaderMarker[2]\""},
        {R"({"prefab": "Card", "overrides": {"components": {"ReaderMarker[x]": {}}}})",
         "obj.json: /overrides/components/ReaderMarker[x]: expected a component type, or a type and an index as "
         "\"Type[1]\""},
        {R"({"prefab": "Card", "overrides": {"components": {"ReaderProbe": {"type": "ReaderProbe"}}}})",
         "obj.json: /overrides/components/ReaderProbe/type: unknown field \"type\" in ReaderProbe"},
        {R"({"prefab": "Card", "overrides": {"components": {"ReaderProbe": {"link": {"path": "Table"}}}}})",
         "obj.json: /overrides/components/ReaderProbe/link: 'Card' has no object at \"Table\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ErrorOf([&] { Read(c.json, Lookup()); }), c.message);
    }
}

// Hud and World refer to each other across separate roots, so the references can be resolved only
// after both roots are built. The first part of a "scene" path is the name of a root, the rest
// leads down its children.
TEST_F(ObjectReaderTest, SceneReferencesStartAtTheSceneRoots) {
    auto roots = ObjectReader::ReadScene(R"({"roots": [
        {"name": "Hud", "components": [{"type": "ReaderProbe", "link": {"scene": "World/Board"},
                                        "peer": {"scene": "World", "component": "ReaderProbe"}}]},
        {"name": "World", "components": [{"type": "ReaderProbe", "link": {"scene": "Hud"}}], "children": [{"name": "Board"}]}
    ]})",
                                         "level.json", nullptr);
    ASSERT_EQ(roots.size(), 2u);
    auto* hud = roots[0]->GetComponent<ReaderProbe>();
    EXPECT_EQ(hud->link.Get(), &roots[1]->GetChild(0));
    // "component" picks the probe on World itself, while the path alone, as in link, gives an
    // object.
    EXPECT_EQ(hud->peer.Get(), roots[1]->GetComponent<ReaderProbe>());
    EXPECT_EQ(roots[1]->GetComponent<ReaderProbe>()->link.Get(), roots[0].get());

    // The one root here has no name given and is not called "World", so the search fails. The
    // pointer still leads to it by its index, /roots/0.
    EXPECT_EQ(ErrorOf([] {
                  ObjectReader::ReadScene(
                      R"({"roots": [{"components": [{"type": "ReaderProbe", "link": {"scene": "World"}}]}]})",
                      "level.json", nullptr);
              }),
              "level.json: /roots/0/components/0/link: the scene has no object at \"World\"");
    EXPECT_EQ(ErrorOf([] { ObjectReader::ReadScene(R"({"roots": {}})", "level.json", nullptr); }),
              "level.json: /roots: expected an array of objects");
    // A scene refuses unknown keys just as an object does, even when its list of roots is fine.
    EXPECT_EQ(ErrorOf([] { ObjectReader::ReadScene(R"({"roots": [], "lights": 1})", "level.json", nullptr); }),
              "level.json: /lights: unknown key \"lights\" in a scene");
}

} // namespace
