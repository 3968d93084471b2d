// The asset check: every prefab and scene in assets/ loads with every game type linked in,
// and every prefab copies faithfully.

#include "engine/EngineFixture.h"
#include "engine/base/JsonMapper.h"
#include "engine/data/AssetBundle.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/data/ObjectWriter.h"
#include "engine/data/Prefabs.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFiles.h"
#include "engine/data/StreamingAssets.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Text.h"

#include "app/Demo/DemoClickCounter.h"
#include "app/Demo/SampleSpinner.h"
#include "board/Effects/NodeEffect.h"
#include "board/Effects/RocketEffect.h"
#include "story/Data/ZLTDataReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

class AssetCheckTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const char* folder = std::getenv("BISTRO_ASSETS");
        ASSERT_NE(folder, nullptr) << "ctest sets BISTRO_ASSETS";
        assets = folder;
        Prefabs::SetRoot(assets);
        Resources::SetRoot(assets);
        StreamingAssets::SetRoot(assets);
    }

    std::string Errors() const {
        std::string out;
        for (const auto& line : log.Lines())
            if (line.type != LogType::Info)
                out += line.text + "\n";
        return out;
    }

    std::filesystem::path assets;
};

TEST_F(AssetCheckTest, EveryPrefabLoadsAndItsCopyCarriesEverySerializedValue) {
    const std::vector<std::string> names = Prefabs::Names();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE("prefab " + name);
        GameObject* prototype = nullptr;
        try {
            prototype = Prefabs::Find(name);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        ASSERT_NE(prototype, nullptr);
        GameObject& copy = Instantiate(*prototype);
        EXPECT_EQ(copy.GetName(), prototype->GetName() + "(Clone)");
        nlohmann::ordered_json expected = ObjectWriter::Write(*prototype);
        nlohmann::ordered_json actual = ObjectWriter::Write(copy);
        actual["name"] = expected["name"];
        EXPECT_EQ(actual.dump(2), expected.dump(2));
    }
    RunFrames(2);
    EXPECT_EQ(Errors(), "");
}

// A flight arrives only when it gains on its target: a node effect's `time` must run down (speed
// above 0), and a rocket must outrun the flight's upward nudge of one unit per second (above 1).
TEST_F(AssetCheckTest, EveryFlightTemplateCanArrive) {
    int flights = 0;
    for (const std::string& name : Prefabs::Names()) {
        SCOPED_TRACE("prefab " + name);
        const GameObject* prototype = Prefabs::Find(name);
        ASSERT_NE(prototype, nullptr);
        for (const NodeEffect* node : prototype->GetComponentsInChildren<NodeEffect>(true)) {
            ++flights;
            EXPECT_GT(std::min(node->speed.min, node->speed.max), 0.0f) << "NodeEffect speed " << node->speed;
        }
        for (const RocketEffect* rocket : prototype->GetComponentsInChildren<RocketEffect>(true)) {
            ++flights;
            EXPECT_GT(std::min(rocket->speed.min, rocket->speed.max), 1.0f) << "RocketEffect speed " << rocket->speed;
        }
    }
    EXPECT_GT(flights, 0);
}

TEST_F(AssetCheckTest, EverySceneFileIsInTheBuildListAndLoads) {
    SceneFiles::Install(assets);
    std::vector<std::string> listed = SceneManager::BuildList();
    ASSERT_FALSE(listed.empty());
    for (const std::string& file : SceneFiles::SceneNames(assets))
        EXPECT_NE(std::find(listed.begin(), listed.end(), file), listed.end()) << file << " is not in the build list";

    // The launch scene is checked last: its splash holds the scene queue until the start-up
    // phase is over, and its ad manager persists into the scenes after it.
    std::vector<std::string> order(listed.begin() + 1, listed.end());
    order.push_back(listed.front());
    for (const std::string& name : order) {
        SCOPED_TRACE("scene " + name);
        SceneManager::LoadScene(name);
        RunFrames(2);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), name);
        EXPECT_GT(SceneManager::GetActiveScene().RootCount(), 0u);
        EXPECT_EQ(Errors(), "");
        log.Clear();
    }
}

// The sample scene as the game would see it: data-driven objects that run.
TEST_F(AssetCheckTest, TheSampleSceneRuns) {
    SceneFiles::Install(assets);
    SceneManager::LoadScene("Sample");
    RunFrames(1);
    GameObject* satellite = GameObject::Find("Satellite");
    ASSERT_NE(satellite, nullptr);
    EXPECT_EQ(satellite->layer, Layers::UI);
    EXPECT_EQ(satellite->Parent()->GetName(), "Orbit");
    auto* spinner = satellite->GetComponent<SampleSpinner>();
    EXPECT_EQ(spinner->degreesPerSecond, 180.0f);
    EXPECT_EQ(spinner->pivot.Get(), &satellite->transform().GetChild(0));
    GameObject* watcher = GameObject::Find("Watcher");
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->GetComponent<SampleSpinner>()->pivot.Get(), spinner->pivot.Get());
    EXPECT_EQ(GameObject::Find("Orbit")->GetComponent<SampleSpinner>()->spawns.Get(), Prefabs::Find("Samples/Marker"));

    const float before = satellite->transform().localEulerAngles().z;
    RunFrames(30);
    EXPECT_NEAR(satellite->transform().localEulerAngles().z - before, 90.0f, 0.1f);
}

// The "Demo" scene file: the disc gets its mesh when it wakes, and the button counts its
// clicks onto the label the file points at.
TEST_F(AssetCheckTest, TheDemoSceneFileWiresItsDiscAndButton) {
    SceneFiles::Install(assets);
    SceneManager::LoadScene("Demo");
    RunFrames(1);
    GameObject* disc = GameObject::Find("Disc");
    ASSERT_NE(disc, nullptr);
    const auto& mesh = disc->GetComponent<MeshFilter>()->mesh;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertices.size(), 37u); // the centre and 36 rim vertices
    EXPECT_EQ(mesh->triangles.size(), 3u * 36u);

    GameObject* button = GameObject::Find("DemoButton");
    ASSERT_NE(button, nullptr);
    auto* counter = button->GetComponent<DemoClickCounter>();
    ASSERT_NE(counter, nullptr);
    Text* label = counter->label.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject().GetName(), "Label");
    counter->OnClick();
    EXPECT_EQ(label->text(), DemoClickCounter::LabelFor(1));
    EXPECT_EQ(Errors(), "");
}

} // namespace

// Every bundle in the streaming-assets folder reads and every asset in it copies; the story
// document reads.
TEST_F(AssetCheckTest, EveryBundleAndTheStoryDocumentRead) {
    int bundles = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(StreamingAssets::streamingAssetsPath())) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        const std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(entry.path());
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(bundle->name(), entry.path().filename().string());
        for (const std::string& asset : bundle->GetAllAssetNames())
            Instantiate(*bundle->LoadAsset(asset));
        ++bundles;
    }
    EXPECT_GT(bundles, 0);
    RunFrames(2);
    try {
        EXPECT_FALSE(ZLTDataReader::Load().Quests.empty());
    } catch (const JsonError& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(Errors(), "");
}
