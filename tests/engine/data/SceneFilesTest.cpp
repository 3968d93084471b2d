/*
 * Loads scenes, prefabs and the build list from JSON files in a temporary assets folder and checks
 * the objects, the order of their callbacks and the error texts. The fixture writes one scene
 * whose hook refers to a prefab instance further down, and a build list that also names scenes
 * without a file. Tests may add or replace files before SceneFiles::Install, then ask for a scene
 * and run one frame. A test behaviour writes its callbacks to a shared journal, which shows when
 * objects are woken, started and destroyed.
 */
#include "engine/data/SceneFiles.h"

#include "engine/base/JsonMapper.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Prefabs.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "tests/engine/DeepJson.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// A scene singleton: its static is set in Awake and reset in OnDestroy without asking whose
// it is, so it survives a reload only if the old scene's OnDestroy runs before the new Awake.
class SceneHook : public Behaviour {
    ENGINE_OBJECT(SceneHook, Behaviour)

public:
    static Ref<SceneHook>& Instance() {
        static Ref<SceneHook> instance;
        return instance;
    }
    // Tells where the value came from: 0 is the default, 7 the prefab and 8 the scene's override
    // of that prefab.
    int generation = 0;
    Ref<GameObject> board;

    void Awake() override {
        // The last Awake wins. With a hook on both Hook and Board, the instance ends up being the
        // one on Board.
        Instance() = this;
        Journal().push_back(GetName() + ":Awake " + std::to_string(generation));
    }
    void OnEnable() override { Journal().push_back(GetName() + ":OnEnable"); }
    void Start() override { Journal().push_back(GetName() + ":Start"); }
    void OnDestroy() override {
        // Clears the static even if a newer hook already holds it, which is what makes the order
        // during a reload matter.
        Instance() = nullptr;
        Journal().push_back(GetName() + ":OnDestroy");
    }
};

// The names given here are the keys that the scene and prefab files use.
ENGINE_REGISTER(SceneHook) { type.Field("generation", &SceneHook::generation).Field("board", &SceneHook::board); }

class SceneFilesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The journal is shared between tests, so earlier entries have to go.
        Journal().clear();
        // The Title scene contains a prefab, which is looked up below this root.
        Prefabs::SetRoot(assets());
        temp.Write("assets/prefabs/Board.json", R"({"components": [{"type": "SceneHook", "generation": 7}]})");
        // Only Title gets a scene file here. Code is served by a builder in the test, and Level
        // has neither unless a test writes one.
        temp.Write("assets/scenes/build.json", R"({"scenes": ["Title", "Level", "Code"]})");
        // Hook refers to an object that comes later in the file, so the reference can be resolved
        // only after the whole hierarchy has been built.
        temp.Write("assets/scenes/Title.json", R"({"roots": [
            {"name": "Hook", "components": [{"type": "SceneHook", "board": {"scene": "Table/Board"}}]},
            {"name": "Table", "children": [{"prefab": "Board", "overrides": {"components": {"SceneHook": {"generation": 8}}}}]}
        ]})");
    }
    std::filesystem::path assets() const { return temp / "assets"; }

    TempFolder temp;
};

TEST_F(SceneFilesTest, TheBuildListAndScenesComeFromFiles) {
    SceneFiles::Install(assets());
    EXPECT_EQ(SceneManager::BuildList(), (std::vector<std::string>{"Title", "Level", "Code"}));
    // The build list lies in the same folder as the scenes but is not taken for one.
    EXPECT_EQ(SceneFiles::SceneNames(assets()), (std::vector<std::string>{"Title"}));
    int codeBuilt = 0;
    SceneManager::RegisterBuilder("Code", [&codeBuilt](Scene&) { ++codeBuilt; });

    SceneManager::LoadScene("Title");
    // One frame covers the load, the Awake calls and the Start calls.
    RunFrames(1);
    Scene& scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene.name(), "Title");
    ASSERT_EQ(scene.RootCount(), 2u);
    GameObject& board = scene.GetRoot(1).GetChild(0);
    // Neither the prefab file nor the child entry gives a name, so the object is called after the
    // prefab.
    EXPECT_EQ(board.GetName(), "Board");
    // The reference must lead to the very object in this scene, not to the prefab or a second
    // copy.
    EXPECT_EQ(scene.GetRoot(0).GetComponent<SceneHook>()->board.Get(), &board);
    // Built inert, then woken root by root in hierarchy order; Starts in the same frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Hook:Awake 0", "Hook:OnEnable", "Board:Awake 8", "Board:OnEnable",
                                                   "Hook:Start", "Board:Start"}));

    // A scene without a file still has its code builder.
    SceneManager::LoadScene("Code");
    RunFrames(1);
    EXPECT_EQ(codeBuilt, 1);
    // A listed scene with neither is reported.
    SceneManager::LoadScene("Level");
    RunFrames(1);
    EXPECT_TRUE(log.Contains("Scene 'Level' has no builder and no scene file."));
}

TEST_F(SceneFilesTest, AReloadKeepsAStaticHookThatTheOldSceneResetsInOnDestroy) {
    SceneFiles::Install(assets());
    SceneManager::LoadScene("Title");
    RunFrames(1);
    // Kept across the reload to show that the old hook is really destroyed and not reused.
    Ref<SceneHook> first = SceneHook::Instance();
    ASSERT_TRUE(first.IsValid());
    // Leaves only the callbacks of the reload in the journal.
    Journal().clear();

    SceneManager::LoadScene("Title");
    RunFrames(1);
    EXPECT_FALSE(first.IsValid());
    ASSERT_TRUE(SceneHook::Instance().IsValid()) << "the new scene's Awake ran after the old scene's OnDestroy";
    EXPECT_NE(SceneHook::Instance(), first);
    // Board is woken after Hook, so its hook is the one left in the static.
    EXPECT_EQ(SceneHook::Instance()->gameObject().GetName(), "Board");
    // Both OnDestroy calls come before the first new Awake. If one came later, it would reset the
    // static that the new scene had just set.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Hook:OnDestroy", "Board:OnDestroy", "Hook:Awake 0", "Hook:OnEnable",
                                                   "Board:Awake 8", "Board:OnEnable", "Hook:Start", "Board:Start"}));
}

TEST_F(SceneFilesTest, ABrokenSceneIsReportedAndAddsNothing) {
    // The first root is valid on its own; the bad reference in the second must make the loader
    // discard both.
    temp.Write("assets/scenes/Level.json", R"({"roots": [{"name": "Fine"},
        {"components": [{"type": "SceneHook", "board": {"scene": "Nowhere"}}]}]})");
    SceneFiles::Install(assets());
    SceneManager::LoadScene("Level");
    RunFrames(1);
    // The failed scene still becomes the active one, only without objects.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), 0u);
    // Objects are built inert, so a failure during the build means that no Awake has run.
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(log.Contains("Scene 'Level' failed to load: assets/scenes/Level.json: /roots/1/components/0/board: "
                             "the scene has no object at \"Nowhere\""));
    // A file that exists but fails must not be reported as missing as well.
    EXPECT_FALSE(log.Contains("has no builder and no scene file"));
}

TEST_F(SceneFilesTest, ASceneFileNestedTooDeepIsReportedAndAddsNothing) {
    // The nesting sits under a key of its own beside a valid root; parsing stops there, so that
    // root never becomes an object.
    temp.Write("assets/scenes/Level.json", R"({"roots": [{"name": "Fine"}], "x": )" + DeepJson() + "}");
    SceneFiles::Install(assets());
    SceneManager::LoadScene("Level");
    RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().RootCount(), 0u);
    // The column is left open because it depends on the text that DeepJson returns. Scene files
    // allow 512 levels, the build list only 64.
    EXPECT_TRUE(log.Contains("Scene 'Level' failed to load: assets/scenes/Level.json: arrays and objects are nested "
                             "more than 512 deep at line 1, column "));
}

TEST_F(SceneFilesTest, ABadBuildListIsRefused) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Has to outlive the table, which keeps only a pointer into it.
    const std::string deep = DeepJson();
    // The path in each message counts from zero, so /scenes/1 is the second entry, the one that
    // repeats a name.
    const Case cases[] = {
        {R"(["Title"])", "assets/scenes/build.json: (root): expected {\"scenes\": [...]}"},
        {deep.c_str(),
         "assets/scenes/build.json: arrays and objects are nested more than 64 deep at line 1, column 70"},
        {R"({"scenes": ["Title", "Title"]})",
         "assets/scenes/build.json: /scenes/1: the scene \"Title\" is listed twice"},
        {R"({"scenes": [""]})", "assets/scenes/build.json: /scenes/0: a scene name cannot be empty"},
        {R"({"scenes": [1]})", "assets/scenes/build.json: /scenes/0: expected a string, got 1"},
        {R"({"scene": []})", "assets/scenes/build.json: /scene: unknown key \"scene\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        temp.Write("assets/scenes/build.json", c.json);
        try {
            SceneFiles::Install(assets());
            // Without this line the test would pass silently if Install accepted the file.
            ADD_FAILURE() << "no error";
        } catch (const JsonError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

} // namespace
