/*
 * Loads bundles of prefabs from JSON files in a temporary folder and checks lookup, lifetime,
 * refusal of bad input and background loading. The fixture writes kBundle before each test.
 * BundleProbe notes its Awake in the Journal, which tells a sleeping prototype from a live copy,
 * and BundleLoader waits for a request inside a routine. The synchronous loaders return null and
 * log an error on failure, while a request carries its error text itself and is finished by
 * running a frame.
 */
#include "engine/data/AssetBundle.h"

#include "engine/data/AssetBundleRequest.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/DeepJson.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

class BundleProbe : public Behaviour {
    ENGINE_OBJECT(BundleProbe, Behaviour)

public:
    // Both fields are registered below, so the bundle's JSON can set them. The sibling shows
    // whether a reference between assets ends at the right object.
    int option = 0;
    Ref<GameObject> sibling;
    void Awake() override { Journal().push_back(gameObject().GetName() + ":Awake"); }
};

ENGINE_REGISTER(BundleProbe) { type.Field("option", &BundleProbe::option).Field("sibling", &BundleProbe::sibling); }

// Loads a bundle in a routine, as the game's item loader does.
class BundleLoader : public Behaviour {
    ENGINE_OBJECT(BundleLoader, Behaviour)

public:
    std::string url;
    std::shared_ptr<AssetBundleRequest> request;
    int startedAt = -1;
    int doneAt = -1;

    // The request is stored in the member before the routine yields, so the test can look at it
    // while it is still pending. The frame numbers taken on either side of the yield measure the
    // wait.
    Routine Load() {
        startedAt = Time::frameCount();
        std::shared_ptr<AssetBundleRequest> pending = AssetBundle::WebRequest(url);
        request = pending;
        co_yield pending;
        doneAt = Time::frameCount();
    }
};

// Nothing is registered as a field, because the test sets url in code.
ENGINE_REGISTER(BundleLoader) {}

// Op2 refers to shadow, which comes later in the text, and stack asks for "OP2" in other letters,
// so neither order nor case may matter. Op2 has no "name" and takes its key, while shadow is
// renamed to "Shade".
constexpr const char* kBundle = R"({"bundle": "counter_a", "assets": {
    "Op2": {"components": [{"type": "BundleProbe", "option": 2, "sibling": {"prefab": "shadow"}}]},
    "shadow": {"name": "Shade"},
    "stack": {"children": [{"prefab": "OP2", "overrides": {"name": "Inner"}}]}
}})";

class AssetBundleTest : public EngineTest {
protected:
    // The journal is emptied so that entries from an earlier test cannot reach the comparisons.
    // The file has no extension and its name equals the bundle's own name.
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
        file = temp.Write("StreamingAssets/android/counter_a", kBundle);
    }
    TempFolder temp;
    std::filesystem::path file;
};

TEST_F(AssetBundleTest, AssetsAreFoundByLowerCaseNameAndStayInert) {
    std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(file);
    // When loading fails, the last log line is added to the failure message, since the null result
    // alone does not tell the reason.
    ASSERT_TRUE(bundle) << (log.Lines().empty() ? "" : log.Lines().back().text);
    EXPECT_EQ(bundle->name(), "counter_a");
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"op2", "shadow", "stack"}));
    GameObject* op2 = bundle->LoadAsset("op2");
    ASSERT_NE(op2, nullptr);
    // The same pointer comes back for either spelling: LoadAsset hands out the bundle's prototype
    // itself, not a new copy for each call.
    EXPECT_EQ(bundle->LoadAsset("OP2"), op2);
    EXPECT_EQ(op2->GetName(), "Op2");
    EXPECT_EQ(bundle->LoadAsset("missing"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<BundleProbe>("op2")->option, 2);
    EXPECT_TRUE(op2->IsInert());
    // Loading creates the components with their values but does not run Awake; that waits for
    // Instantiate.
    EXPECT_TRUE(Journal().empty());

    // {"prefab": ...} names assets of the same bundle, in any letter case.
    GameObject* shadow = bundle->LoadAsset("shadow");
    EXPECT_EQ(shadow->GetName(), "Shade");
    EXPECT_EQ(op2->GetComponent<BundleProbe>()->sibling.Get(), shadow);
    // The child is a copy of Op2 with its name overridden. Its sibling still points at the one
    // shared shadow prototype, so copying a prefab does not copy what it refers to.
    GameObject& inner = bundle->LoadAsset("stack")->GetChild(0);
    EXPECT_EQ(inner.GetName(), "Inner");
    EXPECT_EQ(inner.GetComponent<BundleProbe>()->sibling.Get(), shadow);
}

TEST_F(AssetBundleTest, UnloadWithObjectsDestroysPrototypesButNeverTheirCopies) {
    std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(file);
    Ref<GameObject> prototype(bundle->LoadAsset("op2"));
    // The copy is an object of its own and wakes at once, which is why the journal holds exactly
    // one entry, under the name with "(Clone)".
    GameObject& copy = Instantiate(*bundle->LoadAsset("op2"));
    Ref<GameObject> instance(copy);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Op2(Clone):Awake"}));

    bundle->Unload(true);
    EXPECT_FALSE(prototype.IsValid());
    EXPECT_TRUE(bundle->IsUnloaded());
    EXPECT_EQ(bundle->LoadAsset("op2"), nullptr);
    EXPECT_TRUE(bundle->GetAllAssetNames().empty());
    // A frame runs before the copy is checked, so that a destruction put off to the frame would
    // show as well.
    RunFrames(1);
    ASSERT_TRUE(instance.IsValid());
    EXPECT_EQ(instance->GetComponent<BundleProbe>()->option, 2);
    EXPECT_FALSE(instance->GetComponent<BundleProbe>()->sibling.IsValid()) << "it pointed at a prototype";
}

TEST_F(AssetBundleTest, UnloadWithoutObjectsKeepsPrototypesWhileTheBundleLives) {
    std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(file);
    Ref<GameObject> prototype(bundle->LoadAsset("op2"));
    // With false, the bundle gives out no more assets but keeps the prototypes alive. They go when
    // the last shared_ptr to the bundle is released, as the reset below shows.
    bundle->Unload(false);
    EXPECT_EQ(bundle->LoadAsset("op2"), nullptr);
    EXPECT_TRUE(prototype.IsValid());
    bundle.reset();
    EXPECT_FALSE(prototype.IsValid());
}

TEST_F(AssetBundleTest, LoadingALoadedFileAgainGivesAnIndependentBundle) {
    std::shared_ptr<AssetBundle> first = AssetBundle::LoadFromFile(file);
    std::shared_ptr<AssetBundle> second = AssetBundle::LoadFromFile(file);
    ASSERT_TRUE(first && second);
    // Each load builds its own prototypes, so unloading the first bundle cannot take away what the
    // second one gave out.
    EXPECT_NE(first->LoadAsset("op2"), second->LoadAsset("op2"));
    first->Unload(true);
    EXPECT_NE(second->LoadAsset("op2"), nullptr);
}

TEST_F(AssetBundleTest, NamesThatAreNotOnePathPartAreRefused) {
    const std::filesystem::path folder = temp / "StreamingAssets/android";
    // A valid bundle really exists at ../secret, so a null result there comes from the name check
    // and not from a missing file. The good name is loaded first to show that the folder itself
    // works.
    temp.Write("StreamingAssets/secret", kBundle);
    EXPECT_TRUE(AssetBundle::LoadFromFolder(folder, "counter_a"));
    for (const char* name : {"../secret", "..", "a/b", "sub\\counter_a", "", " counter_a"}) {
        SCOPED_TRACE(name);
        log.Clear();
        EXPECT_EQ(AssetBundle::LoadFromFolder(folder, name), nullptr);
        EXPECT_TRUE(log.Contains("refused bundle name")) << (log.Lines().empty() ? "" : log.Lines().back().text);
    }

    // The bundle's own name is what the game files it under.
    const auto evil = temp.Write("StreamingAssets/evil", R"({"bundle": "../evil", "assets": {}})");
    log.Clear();
    EXPECT_EQ(AssetBundle::LoadFromFile(evil), nullptr);
    EXPECT_TRUE(log.Contains(evil.string() +
                             ": /bundle: the bundle name \"../evil\" is refused: it contains a path separator"));
}

TEST_F(AssetBundleTest, MissingAndBrokenFilesAreReportedAndGiveNull) {
    struct Case {
        const char* text; // null: no file
        const char* message;
    };
    const std::string deep = R"({"bundle": "b", "assets": {"x": {}}, "x": )" + DeepJson() + "}";
    // Messages start with the file path, then the JSON pointer of the bad value. "A" and "a" clash
    // because assets are filed in lower case, and the second one is blamed. In the cycle, reading
    // a leads to b through its sibling, and b then wants a child copied from a, which is not
    // finished yet.
    const Case cases[] = {
        {nullptr, ": the bundle file does not exist"},
        {deep.c_str(), ": arrays and objects are nested more than 512 deep"},
        {"not json", ": parse error"},
        {R"({"bundle": "b", "assets": {"x": {"components": [{"type": "BundleProbe", "option": "two"}]}}})",
         ": /assets/x/components/0/option: expected an integer, got \"two\""},
        {R"({"bundle": "b", "assets": {"A": {}, "a": {}}})", ": /assets/a: two assets are named \"a\" in lower case"},
        {R"({"bundle": "b", "assets": {"x": {"prefab": "y"}}})", ": /assets/x/prefab: unknown prefab \"y\""},
        {R"({"bundle": "b", "assets": {"a": {"components": [{"type": "BundleProbe", "sibling": {"prefab": "b"}}]},
                                      "b": {"children": [{"prefab": "a"}]}}})",
         ": /assets/b/children/0/prefab: prefab \"a\" cannot be copied here: it refers to this one, directly or not, "
         "and is still being read"},
        {R"({"bundle": "b"})", ": (root): missing field \"assets\""},
        {R"({"bundle": "b", "assets": {}, "version": 2})", ": /version: unknown key \"version\" in a bundle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        const auto path = temp / "bundle";
        // The file of the previous case is removed first; otherwise the case without text would
        // find it and load it.
        std::filesystem::remove(path);
        if (c.text)
            temp.Write("bundle", c.text);
        log.Clear();
        EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
        // One bad file gives exactly one error, so a problem is not reported again by the callers
        // on the way out.
        ASSERT_EQ(log.Count(LogType::Error), 1);
        EXPECT_THAT(log.Lines().back().text, ::testing::HasSubstr(path.string() + c.message));
    }
}

TEST_F(AssetBundleTest, BackgroundLoadsEndInALaterFrame) {
    auto request = AssetBundle::LoadFromFileAsync(file);
    auto missing = AssetBundle::LoadFromFileAsync(temp / "nothing");
    // A request is never finished inside the call that made it, and its bundle is null until then.
    // Code that asks has to wait for a frame even if the file is small.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->assetBundle(), nullptr);
    RunFrames(1);
    ASSERT_TRUE(request->isDone());
    ASSERT_TRUE(request->assetBundle());
    EXPECT_TRUE(request->error().empty());
    EXPECT_NE(request->assetBundle()->LoadAsset("op2"), nullptr);
    // A failed load is done as well; the null bundle and the error text tell it from a success.
    // Waiting code therefore does not hang on a missing file.
    EXPECT_TRUE(missing->IsDone());
    EXPECT_EQ(missing->assetBundle(), nullptr);
    EXPECT_THAT(missing->error(), ::testing::HasSubstr("the bundle file does not exist"));
}

TEST_F(AssetBundleTest, AWebRequestIsAwaitedByARoutineAndReportsItsError) {
    RunFrames(1);
    auto& loader = GameObject::Create("Loader").AddComponent<BundleLoader>();
    loader.url = "file://" + file.string();
    loader.StartCoroutine(loader.Load());
    // StartCoroutine runs Load up to its first yield, so the request already exists here and can
    // be read through the pointer.
    EXPECT_FALSE(loader.request->IsDone()) << "never done inside the call that asked";
    RunFrames(1);
    // If Load starts in frame 1, it resumes in frame 2: the request is finished during the next
    // frame, and the routine goes on in that same frame.
    EXPECT_EQ(loader.doneAt, loader.startedAt + 1);
    ASSERT_TRUE(loader.request->assetBundle());
    EXPECT_EQ(loader.request->assetBundle()->name(), "counter_a");

    auto plain = AssetBundle::WebRequest(file.string());
    auto remote = AssetBundle::WebRequest("https://example.com/counter_a");
    auto absent = AssetBundle::WebRequest("file://" + (temp / "absent").string());
    RunFrames(1);
    EXPECT_TRUE(plain->assetBundle());
    EXPECT_EQ(remote->assetBundle(), nullptr);
    EXPECT_THAT(remote->error(), ::testing::StartsWith("Cannot connect to destination host"));
    EXPECT_EQ(absent->assetBundle(), nullptr);
    EXPECT_THAT(absent->error(), ::testing::HasSubstr("the bundle file does not exist"));
}

} // namespace
