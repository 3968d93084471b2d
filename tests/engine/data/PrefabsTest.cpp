/*
 * Checks the library of prototypes that Prefabs builds from the files under assets/prefabs: how
 * names are formed, when a file is read, how failures are reported, and how prefabs refer to one
 * another. The fixture points the library at a folder of its own, and the tests write their files
 * there with Put. Files have to be written before they are first asked for, because a prototype
 * that was read is kept and later changes on disk are not seen. Setting a new root drops what was
 * kept.
 */
#include "engine/data/Prefabs.h"

#include "engine/base/JsonMapper.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/DeepJson.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace engine;

namespace {

// Records both Awake and OnEnable, so a prototype that was woken by mistake would show up in the
// journal.
class LibraryProbe : public Behaviour {
    ENGINE_OBJECT(LibraryProbe, Behaviour)

public:
    int speed = 0;
    Ref<GameObject> link;
    void Awake() override { Journal().push_back(gameObject().GetName() + ":Awake"); }
    void OnEnable() override { Journal().push_back(gameObject().GetName() + ":OnEnable"); }
};

ENGINE_REGISTER(LibraryProbe) { type.Field("speed", &LibraryProbe::speed).Field("link", &LibraryProbe::link); }

// A component with no fields that is not a Behaviour, used to search by type.
class LibraryMarker : public Component {
    ENGINE_OBJECT(LibraryMarker, Component)
};

// The body is empty, but the registration is still needed for "LibraryMarker" to be known as a
// type in JSON.
ENGINE_REGISTER(LibraryMarker) {}

// Catches std::exception and not just JsonError, so it says nothing about the type thrown; a test
// that cares about the type checks it separately.
std::string ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

class PrefabsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
        // Set before a test has written its files, so the tests rely on the folder being listed
        // later, when names are asked for, and not during this call.
        Prefabs::SetRoot(temp / "assets");
    }
    // Paths are relative to the prefabs folder, one level below the root given to SetRoot. An
    // existing file is replaced.
    void Put(const std::string& relative, const std::string& text) { temp.Write("assets/prefabs/" + relative, text); }

    TempFolder temp;
};

TEST_F(PrefabsTest, NamesArePathsUnderThePrefabsFolderReadOnFirstAskAndOnce) {
    Put("chip.json", R"({"components": [{"type": "LibraryProbe", "speed": 1}]})");
    // The object's own name differs from its file name on purpose: the library finds it as
    // "Effects/Spark", while GetName() gives "Sparkle".
    Put("Effects/Spark.json", R"({"name": "Sparkle"})");
    Put("Effects/notes.txt", "not a prefab");
    Put("Bomb.json", R"({"components": [{"type": "LibraryProbe", "speed": "broken"}]})");
    temp.Write("assets/secret.json", "{}");

    // The order is by character code, in which capitals come before small letters, so "chip" is
    // last. The text file is left out, and the broken one is listed because its content plays no
    // part here.
    EXPECT_EQ(Prefabs::Names(), (std::vector<std::string>{"Bomb", "Effects/Spark", "chip"}));
    // Broken files are not read until asked for.
    GameObject* chip = Prefabs::Find("chip");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->GetName(), "chip") << "an object without a name is named after its file";
    EXPECT_EQ(Prefabs::Find("Effects/Spark")->GetName(), "Sparkle");
    EXPECT_EQ(Prefabs::NameOf(*chip), "chip");

    // Read once: later changes to the file are not seen in this run.
    Put("chip.json", R"({"components": [{"type": "LibraryProbe", "speed": 2}]})");
    std::filesystem::remove(temp / "assets/prefabs/Effects/Spark.json");
    // The same pointer comes back, so callers share one prototype.
    EXPECT_EQ(Prefabs::Find("chip"), chip);
    EXPECT_EQ(chip->GetComponent<LibraryProbe>()->speed, 1);
    EXPECT_NE(Prefabs::Find("Effects/Spark"), nullptr);

    // Names are looked up, never turned into paths.
    for (const char* name : {"Spark", "missing", "../secret", "Effects/../chip", "/chip", "chip.json", ""}) {
        SCOPED_TRACE(name);
        // Joined to the folder as a path, "../secret" and "Effects/../chip" would both reach a
        // real file. A name that is not listed gives null and no exception, unlike a file that is
        // broken.
        EXPECT_EQ(Prefabs::Find(name), nullptr);
    }
}

TEST_F(PrefabsTest, PrototypesGetNoCallbacksAndCopiesKeepTheAuthoredActiveFlag) {
    Put("Awake.json", R"({"components": [{"type": "LibraryProbe"}]})");
    Put("Asleep.json", R"({"active": false, "components": [{"type": "LibraryProbe"}]})");
    GameObject* awake = Prefabs::Find("Awake");
    GameObject* asleep = Prefabs::Find("Asleep");
    // Enough time for callbacks to show up if the prototypes took part in the frame loop.
    RunFrames(2);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(awake->IsInert());
    // The prototype counts as active and still gets no callbacks. What holds them back is being
    // inert, and the flag is kept for the copies.
    EXPECT_TRUE(awake->activeSelf());
    EXPECT_EQ(GameObject::Find("Awake"), nullptr) << "prototypes are in no scene";

    Instantiate(*awake);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake(Clone):Awake", "Awake(Clone):OnEnable"}));
    GameObject& sleeper = Instantiate(*asleep);
    EXPECT_FALSE(sleeper.activeSelf());
    // Still the two entries of the first copy: the inactive one added none.
    EXPECT_EQ(Journal().size(), 2u);
}

TEST_F(PrefabsTest, AChangeToAPrototypeShowsInLaterCopies) {
    Put("Chip.json", R"({"components": [{"type": "LibraryProbe", "speed": 3}]})");
    LibraryProbe* prototype = Prefabs::FindComponent<LibraryProbe>("Chip");
    ASSERT_NE(prototype, nullptr);
    LibraryProbe& before = Instantiate(*prototype);
    // This writes to the shared prototype itself. The copy made before keeps its 3, and the one
    // made afterwards starts with 9.
    prototype->speed = 9;
    LibraryProbe& after = Instantiate(*Prefabs::FindComponent<LibraryProbe>("Chip"));
    EXPECT_EQ(before.speed, 3);
    EXPECT_EQ(after.speed, 9);
}

TEST_F(PrefabsTest, ABrokenPrefabFailsWithItsFileAndPointerAtEveryAsk) {
    Put("Bomb.json", R"({"children": [{"components": [{"type": "LibraryProbe", "speed": "fast"}]}]})");
    Put("Garbled.json", "{\"name\": ");
    Put("Deep.json", DeepJson());
    const std::string expected =
        "assets/prefabs/Bomb.json: /children/0/components/0/speed: expected an integer, got \"fast\"";
    EXPECT_EQ(ErrorOf([] { Prefabs::Find("Bomb"); }), expected);
    // Asking again gives the same error, so a failure does not turn into a null result the second
    // time.
    EXPECT_EQ(ErrorOf([] { Prefabs::Find("Bomb"); }), expected);
    // One broken file is enough to make loading everything fail; it is not passed over.
    EXPECT_THROW(Prefabs::LoadAll(), JsonError);
    EXPECT_THAT(ErrorOf([] { Prefabs::Find("Garbled"); }),
                ::testing::StartsWith("assets/prefabs/Garbled.json: parse error"));
    EXPECT_THAT(ErrorOf([] { Prefabs::Find("Deep"); }),
                ::testing::StartsWith("assets/prefabs/Deep.json: arrays and objects are nested more than 512 deep"));
}

// References between prefabs may form a ring, as A and B do, but containment may not, as Loop
// shows: a copy of itself inside itself would never end.
TEST_F(PrefabsTest, PrefabsReferToAndContainEachOther) {
    Put("A.json", R"({"components": [{"type": "LibraryProbe", "link": {"prefab": "B"}}]})");
    Put("B.json", R"({"components": [{"type": "LibraryProbe", "link": {"prefab": "A"}}]})");
    Put("Holder.json", R"({"children": [{"prefab": "A", "overrides": {"name": "Inner"}}]})");
    Put("Loop.json", R"({"children": [{"children": [{"prefab": "Loop"}]}]})");
    Put("UsesBroken.json", R"({"components": [{"type": "LibraryProbe", "link": {"prefab": "Broken"}}]})");
    Put("Broken.json", R"({"layer": "Nowhere"})");
    Put("Dangling.json", R"({"components": [{"type": "LibraryProbe", "link": {"prefab": "Missing"}}]})");

    GameObject* a = Prefabs::Find("A");
    GameObject* b = Prefabs::Find("B");
    // Neither of the two can be completed first, so a link has to be able to point to a prototype
    // whose own links are still open.
    EXPECT_EQ(a->GetComponent<LibraryProbe>()->link.Get(), b);
    EXPECT_EQ(b->GetComponent<LibraryProbe>()->link.Get(), a);

    GameObject* holder = Prefabs::Find("Holder");
    GameObject& inner = holder->GetChild(0);
    EXPECT_EQ(inner.GetName(), "Inner");
    // Inner is a copy of A, and B lies outside the copied tree, so the link still goes to the
    // prototype B and not to a copy of it.
    EXPECT_EQ(inner.GetComponent<LibraryProbe>()->link.Get(), b) << "references to other prefabs stay";

    EXPECT_EQ(ErrorOf([] { Prefabs::Find("Loop"); }),
              "assets/prefabs/Loop.json: /children/0/children/0/prefab: prefab \"Loop\" contains itself (it is still "
              "being read)");
    // The message nests: first the file and pointer of the reference, then the full error of the
    // prefab it names. A name without a file, below, is called unknown instead.
    EXPECT_EQ(ErrorOf([] { Prefabs::Find("UsesBroken"); }),
              "assets/prefabs/UsesBroken.json: /components/0/link: prefab \"Broken\" cannot be read: "
              "assets/prefabs/Broken.json: /layer: no layer is named \"Nowhere\"");
    EXPECT_EQ(ErrorOf([] { Prefabs::Find("Dangling"); }),
              "assets/prefabs/Dangling.json: /components/0/link: unknown prefab \"Missing\"");
}

TEST_F(PrefabsTest, FindsTheFirstPrefabWithAComponentInNameOrder) {
    Put("c.json", R"({"components": [{"type": "LibraryMarker"}]})");
    Put("b.json", R"({"components": [{"type": "LibraryProbe", "speed": 2}, {"type": "LibraryMarker"}]})");
    Put("a.json", R"({"children": [{"components": [{"type": "LibraryMarker"}]}]})"); // not on the root
    // The files are written in the order c, b, a, but the search goes by name. "a" has its marker
    // on a child and does not count, so "b" comes first.
    EXPECT_EQ(Prefabs::FindFirstWith<LibraryMarker>(), Prefabs::FindComponent<LibraryMarker>("b"));
    EXPECT_EQ(Prefabs::FindFirstWith<LibraryProbe>()->speed, 2);
    // A base class matches too: LibraryProbe is a Behaviour, LibraryMarker is not.
    EXPECT_EQ(Prefabs::FindFirstWith<Behaviour>(), Prefabs::FindComponent<LibraryProbe>("b"));
    // "c" exists but has no probe, which gives null just like an unknown name.
    EXPECT_EQ(Prefabs::FindComponent<LibraryProbe>("c"), nullptr);
}

TEST_F(PrefabsTest, ANewRootForgetsTheOldPrototypes) {
    Put("Chip.json", "{}");
    // Held as a Ref because it can tell that its object is gone; a plain pointer would be left
    // dangling by the new root.
    Ref<GameObject> old(Prefabs::Find("Chip"));
    ASSERT_TRUE(old.IsValid());
    Prefabs::SetRoot(temp / "elsewhere");
    EXPECT_FALSE(old.IsValid());
    EXPECT_EQ(Prefabs::Find("Chip"), nullptr);
    // Nothing was written under the new root, and that gives an empty list, not an error.
    EXPECT_TRUE(Prefabs::Names().empty());
}

} // namespace
