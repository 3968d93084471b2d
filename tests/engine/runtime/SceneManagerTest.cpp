/*
 * Checks when a scene load takes effect and what becomes of the objects around it. SetUp registers
 * two builders: "One" makes a and b, which refer to each other, and "Two" makes c. The load calls
 * only file a request; a following frame tears down the old scene, builds the new one and raises
 * sceneLoaded, so the tests run a frame before they expect a new active scene. Member writes its
 * callbacks into the shared Journal(), where their order can be compared.
 */
#include "engine/runtime/SceneManager.h"

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"

#include "tests/engine/EngineFixture.h"

#include <stdexcept>

using namespace engine;

namespace {

// Journals its callbacks and, on destroy, whether its peer is still reachable.
class Member : public Behaviour {
    ENGINE_OBJECT(Member, Behaviour)

public:
    Ref<Member> peer;
    void Awake() override { Journal().push_back(GetName() + ":Awake"); }
    void OnEnable() override { Journal().push_back(GetName() + ":OnEnable"); }
    void Start() override { Journal().push_back(GetName() + ":Start"); }
    void OnDisable() override { Journal().push_back(GetName() + ":OnDisable"); }
    void OnDestroy() override {
        // The peer is tested at the moment of the callback. b is destroyed after a, so "peer
        // alive" from b means that a's Ref still holds after a's own OnDestroy.
        Journal().push_back(GetName() + ":OnDestroy" + (peer.IsValid() ? "(peer alive)" : "(peer gone)"));
    }
};

ENGINE_REGISTER(Member) {}

class SceneManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
        // A scene's index is its position in this list, counted from 0, so LoadScene(1) asks for
        // "Two".
        SceneManager::SetBuildList({"One", "Two"});
        SceneManager::RegisterBuilder("One", [](Scene&) {
            auto& a = GameObject::Create("a").AddComponent<Member>();
            auto& b = GameObject::Create("b").AddComponent<Member>();
            // Linked once both exist. The builder finishes before the first Awake, so the
            // callbacks already find the links set.
            a.peer = b;
            b.peer = a;
        });
        SceneManager::RegisterBuilder("Two", [](Scene&) { GameObject::Create("c").AddComponent<Member>(); });
    }
};

} // namespace

TEST_F(SceneManagerTest, LoadTakesEffectAtTheNextScenePointInTheDocumentedOrder) {
    SceneManager::LoadScene("One");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
    EXPECT_TRUE(Journal().empty());
    int loadedEvents = 0;
    // Logs into the same journal, which fixes the event's place between the last OnEnable and the
    // first Start. The counter is a local captured by reference, so the listener must not be
    // called after the test returns.
    SceneManager::sceneLoaded().Add([&loadedEvents](Scene& s, LoadSceneMode) {
        Journal().push_back("loaded " + s.name());
        ++loadedEvents;
    });
    RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "One");
    // Built inert, then every component wakes in hierarchy order, the event, then Starts.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", "loaded One",
                                                   "a:Start", "b:Start"}));
    Journal().clear();

    SceneManager::LoadScene(1);
    RunFrames(1);
    // Every OnDisable, then every OnDestroy: dying objects still see each other.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"a:OnDisable", "b:OnDisable", "a:OnDestroy(peer alive)",
                                        "b:OnDestroy(peer alive)", "c:Awake", "c:OnEnable", "loaded Two", "c:Start"}));
    EXPECT_EQ(loadedEvents, 2);
}

TEST_F(SceneManagerTest, UnknownScenesAreRefused) {
    SceneManager::LoadScene("Nowhere");
    // The build list has two entries, so 7 is out of range. A refused request leaves nothing
    // pending, and the frame below changes no scene.
    SceneManager::LoadScene(7);
    RunFrames(1);
    EXPECT_TRUE(log.Contains("Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings"));
    EXPECT_TRUE(log.Contains("Invalid scene index (7)"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
}

TEST_F(SceneManagerTest, DontDestroyOnLoadKeepsARootAcrossLoads) {
    SceneManager::LoadScene("One");
    RunFrames(1);
    GameObject& keeper = GameObject::Create("keeper");
    GameObject& child = GameObject::Create("child", keeper.transform());
    // Held as Refs because the load may destroy what they point to; a plain reference could not be
    // asked whether its object still exists.
    Ref<GameObject> k(keeper), c(child);
    DontDestroyOnLoad(child); // only roots move
    EXPECT_TRUE(log.Contains("DontDestroyOnLoad only works for root GameObjects"));
    // Moving the root takes its children along, so c survives the load although the call for the
    // child itself was refused.
    DontDestroyOnLoad(keeper);
    Ref<GameObject> a(GameObject::Find("a"));
    SceneManager::LoadScene("Two");
    RunFrames(1);
    EXPECT_TRUE(k.IsValid());
    EXPECT_TRUE(c.IsValid());
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(GameObject::Find("keeper"), k.Get());
}

TEST_F(SceneManagerTest, AsyncLoadHoldsActivationUntilAllowed) {
    auto op = SceneManager::LoadSceneAsync("One");
    ASSERT_TRUE(op);
    // Set before the first frame runs, since a load that is allowed to activate is finished after
    // one.
    op->allowSceneActivation = false;
    RunFrames(5);
    // A load that is held back stays at 0.9 and isn't done, however many frames pass.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
    op->allowSceneActivation = true;
    // Setting the flag only permits the activation; the active scene changes in the next frame,
    // not in the assignment.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "");
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "One");

    // Allowed from the start, a headless load takes one frame.
    auto quick = SceneManager::LoadSceneAsync("Two");
    RunFrames(1);
    EXPECT_TRUE(quick->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");
}

TEST_F(SceneManagerTest, FindSkipsInactiveObjectsUnlessAsked) {
    GameObject& hidden = GameObject::Create("hidden");
    hidden.SetActive(false);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
    EXPECT_EQ(GameObject::FindIncludingInactive("hidden"), &hidden);
}

TEST_F(SceneManagerTest, AThrowingLoadedListenerIsLoggedAndTheFrameGoesOn) {
    SceneManager::sceneLoaded().Add([](Scene&, LoadSceneMode) { throw std::runtime_error("listener broke"); });
    SceneManager::LoadScene("One");
    // The exception must be caught where the listener is called, or it would leave RunFrames and
    // cut the frame short.
    EXPECT_NO_THROW(RunFrames(1));
    EXPECT_TRUE(log.Contains("Exception in a listener of SceneManager.sceneLoaded: listener broke"));
    EXPECT_EQ(Journal().back(), "b:Start"); // the scene's Starts still ran in that frame
}
