/*
 * Checks how the animation library turns JSON text into clips, controllers and skeletons that are
 * then found by name. LoadText returns the number of problems, and each problem is logged with the
 * source label and the place in the document, while good entries still load. The library is static
 * and accumulates documents, so later texts can refer to, or collide with, earlier ones. The last
 * test loads the shipped data from disk and accepts no log output at all.
 */
#include "engine/anim/AnimationLibrary.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Skeleton.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

class AnimationLibraryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An empty document adds no entries, so the names a test looks up come from what it loads
        // itself.
        AnimationLibrary::LoadText("{}", "empty");
    }
};

TEST_F(AnimationLibraryTest, ReadsClipsControllersAndSkeletons) {
    // The entry mixes both key forms, the [time, value] pair and the object with an explicit "out"
    // tangent, and lists its events out of time order to show that loading sorts them.
    ASSERT_EQ(AnimationLibrary::LoadText(R"({
      "clips": {
        "Grow": {
          "wrap": "pingpong", "speed": 2, "length": 1.5,
          "curves": [
            {"path": "Body", "type": "Transform", "property": "localScale", "interpolation": "linear",
             "keys": [[0, [1, 1, 1]], [1, [2, 3, 1]]]},
            {"type": "Transform", "property": "localPosition.y",
             "keys": [{"time": 0, "value": 0, "out": 4}, {"time": 1, "value": 1}]}
          ],
          "events": [{"time": 0.9, "function": "Late"}, {"time": 0.1, "function": "Early", "string": "s", "int": 3}]
        }
      },
      "skeletons": {"Bird": {"animations": {"Fly": 0.8, "Sit": 0}, "skins": ["Blue"]}}
    })",
                                         "a.json"),
              0);
    // A controller may name a clip loaded before it, or after it.
    ASSERT_EQ(AnimationLibrary::LoadText(R"({
      "controllers": {"Door": {
        "parameters": [{"name": "Open", "type": "bool", "default": true}, {"name": "Kick", "type": "trigger"}],
        "layers": [{"name": "Main", "default": "Shut", "states": {
          "Swing": {"clip": "Swing", "loop": true},
          "Shut": {"length": 2, "tag": "Still", "transitions": [{"to": "Swing", "when": [["Open", "if"]], "exitTime": 0.5}]}
        }, "anyState": [{"to": "Shut", "when": [{"parameter": "Kick", "mode": "if"}], "canTransitionToSelf": false}]}]
      }},
      "clips": {"Swing": {"length": 0.75, "events": [{"time": 0.5, "function": "Creak"}]}}
    })",
                                         "b.json"),
              0);
    // Both loads must be silent as well as return 0. In the second text the Swing state refers to
    // a clip that stands further down in the same document, so clip names cannot be resolved while
    // the controllers are first being read.
    EXPECT_EQ(log.Count(LogType::Error), 0);

    const auto grow = AnimationLibrary::FindClip("Grow");
    ASSERT_NE(grow, nullptr);
    EXPECT_EQ(grow->wrapMode, WrapMode::PingPong);
    EXPECT_EQ(grow->speed, 2.0f);
    // The explicit length wins over the last key's time, which is 1.
    EXPECT_EQ(grow->length(), 1.5f);
    ASSERT_EQ(grow->curves().size(), 4u); // the vector value fans out into x, y, z
    EXPECT_EQ(grow->curves()[1].property, "localScale.y");
    // Curves 0 to 2 are the three localScale channels, so index 3 is localPosition.y, whose first
    // key gave "out" as 4.
    EXPECT_EQ(grow->curves()[3].curve.keys[0].outTangent, 4.0f);
    ASSERT_EQ(grow->events().size(), 2u);
    EXPECT_EQ(grow->events()[0].functionName, "Early"); // in time order
    EXPECT_EQ(grow->events()[0].intParameter, 3);

    GameObject& go = GameObject::Create("Plant");
    // The clip's path "Body" is looked up below the sampled object, so the child must have exactly
    // this name.
    GameObject& body = GameObject::Create("Body", go.transform());
    // Halfway through its keys the y scale is between 1 and 3, hence 2. The clip's speed of 2
    // plays no part in sampling at a given time; otherwise this would read the key at 1 and give
    // 3.
    grow->SampleAnimation(go, 0.5f);
    EXPECT_NEAR(body.transform().localScale().y, 2.0f, 1e-5f);
    // A round trip takes 3 s, so 2.5 folds back to 3 - 2.5 = 0.5, where x is halfway between 1 and
    // 2.
    grow->SampleAnimation(go, 2.5f); // ping-pong over its 1.5 s length: on the way back, at 0.5
    EXPECT_NEAR(body.transform().localScale().x, 1.5f, 1e-5f);

    const auto door = AnimationLibrary::FindController("Door");
    ASSERT_NE(door, nullptr);
    const AnimatorLayerData& layer = door->layers[0];
    // The default state is stored as an index into `states`, which keeps the order of the
    // document: Swing is 0 and Shut is 1. The default here is therefore not simply the first
    // state.
    EXPECT_EQ(layer.states[static_cast<std::size_t>(layer.defaultState)].name, "Shut");
    const AnimatorStateData& swing = layer.states[0];
    ASSERT_NE(swing.clip, nullptr);
    // The state gives no length of its own. It takes the clip's 0.75 s, and the clip's event comes
    // along with it.
    EXPECT_EQ(swing.length, 0.75f); // from the clip
    ASSERT_EQ(swing.events.size(), 1u);
    // The full path is the layer's name and the state's name joined by a dot.
    EXPECT_EQ(swing.fullPath, "Main.Swing");
    EXPECT_TRUE(door->parameters[0].defaultBool);
    EXPECT_EQ(layer.states[1].transitions[0].exitTime, 0.5f);
    EXPECT_FALSE(layer.anyStateTransitions[0].canTransitionToSelf);

    const auto bird = AnimationLibrary::FindSkeleton("Bird");
    ASSERT_NE(bird, nullptr);
    ASSERT_NE(bird->FindAnimation("Fly"), nullptr);
    EXPECT_EQ(bird->FindAnimation("Fly")->duration, 0.8f);
    EXPECT_TRUE(bird->HasSkin("Blue"));
}

TEST_F(AnimationLibraryTest, ABadEntryIsReportedWithItsPlaceAndSkipped) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each text holds a single fault, and the message gives the path to it, with array positions
    // counted from 0. In the second-key cases that is keys/1, the first key that breaks the rule
    // set by key 0. The last text is cut off, so only the source label is compared, not the
    // parser's own wording.
    const Case cases[] = {
        {R"({"clips": {"X": {"wrap": "sideways"}}})", "bad.json: /clips/X/wrap: expected a wrap mode"},
        {R"({"clips": {"X": {"colour": 1}}})", "bad.json: /clips/X/colour: unknown key \"colour\""},
        {R"({"clips": {"X": {"curves": [{"type": "Transform", "property": "localScale",
                              "keys": [[0, [1, 1]], [1, [1, 1, 1]]]}]}}})",
         "bad.json: /clips/X/curves/0/keys/1: every key needs as many numbers as the first"},
        {R"({"clips": {"X": {"curves": [{"type": "Transform", "property": "p", "keys": [[1, 0], [0, 1]]}]}}})",
         "bad.json: /clips/X/curves/0/keys/1: key times must increase"},
        {R"({"controllers": {"X": {"layers": [{"states": {"A": {"length": 1,
              "transitions": [{"to": "B", "exitTime": 1}]}}}]}}})",
         "bad.json: /controllers/X/layers/0/states/A/transitions/0/to: no state \"B\" in the layer"},
        {R"({"controllers": {"X": {"parameters": [{"name": "N", "type": "int"}], "layers": [{"states": {"A": {"length": 1,
              "transitions": [{"to": "A", "when": [["N", "if"]]}]}}}]}}})",
         "bad.json: /controllers/X/layers/0/states/A/transitions/0/when/0/1: this condition does not fit the Int "
         "parameter \"N\""},
        {R"({"controllers": {"X": {"layers": [{"states": {"A": {"length": 1, "transitions": [{"to": "A"}]}}}]}}})",
         "bad.json: /controllers/X/layers/0/states/A/transitions/0: a transition needs conditions or an exit time"},
        {R"({"skeletons": {"X": {"animations": {"Fly": -1}}}})",
         "bad.json: /skeletons/X/animations/Fly: a duration cannot be negative"},
        {R"({"clips": [1, 2]})", "bad.json: /clips: expected an object"},
        {R"({"clips": {)", "bad.json: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The recorder is emptied for every row so that the line count below belongs to this text
        // alone.
        log.Clear();
        EXPECT_EQ(AnimationLibrary::LoadText(c.json, "bad.json"), 1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find(c.message), std::string::npos) << log.Lines()[0].text;
        // The rows reuse the name X, so a rejected clip or controller must leave nothing behind. A
        // leftover would make a later row report a duplicate name instead of its own fault.
        EXPECT_EQ(AnimationLibrary::FindClip("X"), nullptr);
        EXPECT_EQ(AnimationLibrary::FindController("X"), nullptr);
    }
    // The good entries of a file load beside a bad one.
    log.Clear();
    EXPECT_EQ(
        AnimationLibrary::LoadText(R"({"clips": {"Bad": {"speed": "fast"}, "Good": {"length": 1}}})", "mixed.json"), 1);
    // One bad entry costs only itself: the return value counts Bad, and Good is still found.
    EXPECT_NE(AnimationLibrary::FindClip("Good"), nullptr);
    EXPECT_EQ(AnimationLibrary::FindClip("Bad"), nullptr);
}

TEST_F(AnimationLibraryTest, ANameDefinedTwiceKeepsTheFirst) {
    AnimationLibrary::LoadText(R"({"clips": {"Same": {"length": 1}}})", "first.json");
    // The second definition counts as a problem and is dropped. The message names both source
    // labels, so the library has to remember where each clip came from.
    EXPECT_EQ(AnimationLibrary::LoadText(R"({"clips": {"Same": {"length": 2}}})", "second.json"), 1);
    EXPECT_EQ(AnimationLibrary::FindClip("Same")->length(), 1.0f);
    EXPECT_TRUE(log.Contains("AnimationLibrary: second.json: the clip 'Same' is already defined in first.json"));
}

TEST_F(AnimationLibraryTest, TheShippedAnimationDataLoadsCleanly) {
    const char* assets = std::getenv("BISTRO_ASSETS");
    // getenv returns null when the variable is not set, and a path must not be built from null, so
    // the test has to stop here.
    ASSERT_NE(assets, nullptr);
    ASSERT_TRUE(AnimationLibrary::Load(std::filesystem::path(assets) / "anim"));
    // Even an informational line is a failure here. ADD_FAILURE does not end the test, so all
    // messages are shown in one run.
    for (const auto& line : log.Lines())
        ADD_FAILURE() << line.text;
    EXPECT_FALSE(AnimationLibrary::ClipNames().empty());
    const auto character = AnimationLibrary::FindController("Character");
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->layers.size(), 9u); // the special layers 3 to 8 of the story's characters
    const auto chip = AnimationLibrary::FindSkeleton("Chip");
    ASSERT_NE(chip, nullptr);
    for (const char* skin : {"Blue", "Green", "Pink", "Purple", "White", "Yellow"})
        EXPECT_TRUE(chip->HasSkin(skin)) << skin;
    for (const char* a : {"Awake", "Destroying", "Idle", "Landing"})
        EXPECT_NE(chip->FindAnimation(a), nullptr) << a;
}

} // namespace
