// The data form of the mesh renderers' settings: layer names, cells, rectangles, materials.

#include "engine/EngineFixture.h"
#include "engine/base/JsonMapper.h"
#include "engine/data/ObjectReader.h"
#include "engine/data/ObjectWriter.h"
#include "engine/data/Prefabs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/runtime/GameObject.h"

#include "board/SpecialRenderers/BorderRenderer.h"
#include "board/SpecialRenderers/SlotRenderer.h"

#include <nlohmann/json.hpp>

#include <string>

using Tavrik::GameCore::int2;
using namespace engine;

namespace {

// Wraps a comma-separated list of component objects into one prefab, so the position in the text
// is the index seen later in paths such as /components/0. The caller owns the object, and
// component pointers taken from it last only as long as it does.
std::unique_ptr<GameObject> Read(const std::string& components) {
    return ObjectReader::ReadPrefab(R"({"name": "Background", "components": [)" + components + "]}", "bg.json",
                                    "Background", &Prefabs::Lookup);
}

// Only a JsonError is turned into text; another exception escapes and fails the test. Input that
// reads without failing gives "no error", which matches none of the expected messages.
std::string ErrorOf(const std::string& components) {
    try {
        Read(components);
    } catch (const JsonError& e) {
        return e.what();
    }
    return "no error";
}

class SlotRendererDataTest : public EngineTest {};

} // namespace

// Covers both ways of giving a layer, by name and by number, and then the written form, which uses
// the name again although the component holds an id.
TEST_F(SlotRendererDataTest, SettingsReadAndWriteBack) {
    const std::unique_ptr<GameObject> go = Read(R"(
        {"type": "MeshFilter"}, {"type": "MeshRenderer", "wrapUv": true,
                                 "material": {"textures": {"_MainTex": "cell_light"}, "floats": {"_Hue": 30}}},
        {"type": "SlotRenderer", "sorting": {"layerID": "Chips", "order": -2}, "slots": [[0, 1], [-3, 2147483647]],
         "oBR": [0.25, 0.5, 0.125, 0.0625],
         "material": {"textures": {"_SecondTex": "board_frame"}, "colors": {"_Color": "#FF000080"}}},
        {"type": "BorderRenderer", "sorting": {"layerID": 0, "order": 1}, "cR": [0, 0, 1, 1]})");
    const SlotRenderer* slots = go->GetComponent<SlotRenderer>();
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->sorting.layerID, SortingLayers::IdOf("Chips"));
    EXPECT_EQ(slots->sorting.order, -2);
    // 2147483647 is the largest value a 32-bit cell coordinate can hold; the test of bad values
    // uses the next one up.
    EXPECT_EQ(slots->slots, (std::vector<int2>{{0, 1}, {-3, 2147483647}}));
    EXPECT_EQ(slots->oBR, Rect(0.25f, 0.5f, 0.125f, 0.0625f));
    EXPECT_EQ(slots->material.GetTexture("_SecondTex"), "board_frame");
    // The last two hex digits are alpha: 80 is 128 of 255.
    EXPECT_EQ(slots->material.GetColor("_Color", Color::White()), Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    const MeshRenderer* renderer = go->GetComponent<MeshRenderer>();
    EXPECT_TRUE(renderer->wrapUv);
    EXPECT_EQ(renderer->material.GetTexture("_MainTex"), "cell_light");
    EXPECT_EQ(renderer->material.GetFloat("_Hue"), 30.0f);
    EXPECT_EQ(go->GetComponent<BorderRenderer>()->sorting.layerID, SortingLayers::DefaultId);

    const nlohmann::ordered_json written = ObjectWriter::Write(*go);
    // Components are written in the order they were read, so index 2 is the SlotRenderer after the
    // filter and the renderer.
    const nlohmann::ordered_json& s = written["components"][2];
    EXPECT_EQ(s["sorting"].dump(), R"({"layerID":"Chips","order":-2})");
    EXPECT_EQ(s["slots"].dump(), "[[0,1],[-3,2147483647]]");
    // These fractions are exact in binary, so they print without rounding digits and can be
    // compared as text.
    EXPECT_EQ(s["oBR"].dump(), "[0.25,0.5,0.125,0.0625]");
    EXPECT_EQ(s["material"]["textures"].dump(), R"({"_SecondTex":"board_frame"})");
    // What was written reads back to the same settings.
    const std::unique_ptr<GameObject> again =
        ObjectReader::ReadPrefab(written.dump(), "again.json", "Background", &Prefabs::Lookup);
    // Compares two written forms, not the input text, because the writer may spell out a setting
    // differently from the way it was authored.
    EXPECT_EQ(ObjectWriter::Write(*again).dump(), written.dump());
}

// Each case holds one faulty component, and its message must name the offending key or value, in
// several cases with the path to it.
TEST_F(SlotRendererDataTest, BadValuesNameWhatIsWrong) {
    struct Case {
        const char* component;
        const char* error;
    };
    const Case cases[] = {
        {R"({"type": "SlotRenderer", "sorting": {"layerID": "Board"}})",
         "/components/0/sorting/layerID: unknown sorting layer \"Board\" (known: Default, Field, Chips"},
        {R"({"type": "SlotRenderer", "sorting": {"layer": "Chips"}})",
         "unknown field \"layer\" in SortingLayerAndOrder"},
        {R"({"type": "SlotRenderer", "slots": [[1, 2, 3]]})", "/components/0/slots/0: expected [x, y]"},
        {R"({"type": "SlotRenderer", "slots": [[1, 2147483648]]})",
         "/components/0/slots/0/1: 2147483648 is out of range for a 32-bit integer"},
        {R"({"type": "SlotRenderer", "iTL": [0, 0, 1]})", "/components/0/iTL"},
        {R"({"type": "SlotRenderer", "material": {"texture": {}}})",
         "unknown material key \"texture\" (known: floats, colors, textures, textureScales)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const std::string error = ErrorOf(c.component);
        // Looks for a part of the message only, so the list of known layers may go on after Chips
        // and a path may stand before the text.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
