/*
 * Checks the deep copy that Instantiate makes of an object or of one of its components: which
 * values carry over, where references point afterwards, when callbacks run, and how the copy is
 * named and placed. CopyProbe writes its callbacks to the shared Journal(), which the fixture
 * clears before each test, so the exact order can be compared. CopyGauge covers a value that is
 * reached through a setter. Originals are built either live in the active scene with Create or
 * loose with CreateDetached; the loose ones leave the journal empty, so what follows in it comes
 * from the copy.
 */
#include "engine/data/Instantiate.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Has one field for each kind of value the copier treats differently. What makes a field
// serialized is its entry in the registration below, not its place in the class: hits and seen
// have no entry.
class CopyProbe : public Behaviour {
    ENGINE_OBJECT(CopyProbe, Behaviour)

public:
    // Serialized.
    int speed = 1;
    std::string label;
    // inside and outside are registered the same way. Whether a reference is remapped depends on
    // its target being part of the copied tree, not on the field.
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    Ref<CopyProbe> peer;
    std::vector<Ref<Transform>> marks;
    // Runtime state: starts at its default in every copy.
    int hits = 0;
    std::vector<int> seen;

    // The speed is part of the entry so that two probes on one object, whose names are equal, can
    // still be told apart.
    void Awake() override { Journal().push_back(GetName() + ":Awake speed=" + std::to_string(speed)); }
    void OnEnable() override { Journal().push_back(GetName() + ":OnEnable"); }
    void Start() override { Journal().push_back(GetName() + ":Start"); }
};

ENGINE_REGISTER(CopyProbe) {
    type.Field("speed", &CopyProbe::speed)
        .Field("label", &CopyProbe::label)
        .Field("inside", &CopyProbe::inside)
        .Field("outside", &CopyProbe::outside)
        .Field("peer", &CopyProbe::peer)
        .Field("marks", &CopyProbe::marks);
}

// A serialized value behind a setter that counts its calls.
class CopyGauge : public Component {
    ENGINE_OBJECT(CopyGauge, Component)

public:
    float Level() const { return level; }
    void SetLevel(float v) {
        level = v;
        ++sets;
    }
    // Not registered, so it starts at 0 in a copy and shows how often the copying itself called
    // the setter.
    int sets = 0;

private:
    float level = 0.0f;
};

// level is private, so it is registered as a getter and setter pair instead of a member pointer.
ENGINE_REGISTER(CopyGauge) { type.Property("level", &CopyGauge::Level, &CopyGauge::SetLevel); }

// Derives from a registered component without registering itself.
class Unregistered : public CopyProbe {};

class InstantiateTest : public EngineTest {
protected:
    // The journal is cleared after the base setup, so a test starts with an empty one even if that
    // setup wrote to it.
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
    }
};

// The original gets values that differ from the members' initial ones; a serialized field that was
// skipped would show its initial value in the copy.
TEST_F(InstantiateTest, CopiesOnlySerializedFields) {
    GameObject& original = GameObject::Create("Hero");
    auto& probe = original.AddComponent<CopyProbe>();
    probe.speed = 5;
    probe.label = "fast";
    probe.hits = 7;
    probe.seen = {1, 2};
    probe.SetEnabled(false);
    auto& gauge = original.AddComponent<CopyGauge>();
    gauge.SetLevel(0.75f);
    original.layer = 4;
    original.tag = "Player";
    // Normalised once when set; a copy that normalised it again would move its last bits.
    original.transform().SetLocalRotation(Quaternion(1.0f, 2.0f, 0.0f, 0.0f));

    GameObject& copy = Instantiate(original);
    // The parts (1, 2) have length sqrt(5), so the stored rotation is about (0.447, 0.894, 0, 0),
    // which a float holds only rounded.
    EXPECT_EQ(copy.transform().localRotation(), original.transform().localRotation());
    auto* c = copy.GetComponent<CopyProbe>();
    // Must come before the value checks: if the lookup gave back the original probe, speed and
    // label would match without anything having been copied.
    ASSERT_NE(c, &probe);
    EXPECT_EQ(c->speed, 5);
    EXPECT_EQ(c->label, "fast");
    EXPECT_EQ(c->hits, 0);
    EXPECT_TRUE(c->seen.empty());
    EXPECT_FALSE(c->enabled()) << "the enabled flag is part of the copy";
    auto* g = copy.GetComponent<CopyGauge>();
    EXPECT_EQ(g->Level(), 0.75f);
    EXPECT_EQ(g->sets, 1) << "a property is copied through its setter";
    EXPECT_EQ(copy.layer, 4);
    EXPECT_EQ(copy.tag, "Player");
}

TEST_F(InstantiateTest, RemapsReferencesInsideTheCopiedTreeAndKeepsOthers) {
    GameObject& elsewhere = GameObject::Create("Elsewhere");
    GameObject& gone = GameObject::Create("Gone");
    GameObject& root = GameObject::Create("Root");
    GameObject& child = GameObject::Create("Child", root.transform());
    auto& rootProbe = root.AddComponent<CopyProbe>();
    auto& childProbe = child.AddComponent<CopyProbe>();
    // Root and child refer to each other, so whichever is copied first holds a reference to an
    // object that has no copy yet. Remapping therefore has to cope with targets that come later.
    rootProbe.inside = child;
    rootProbe.outside = elsewhere;
    rootProbe.peer = childProbe;
    rootProbe.marks = {Ref<Transform>(child.transform()), Ref<Transform>(elsewhere.transform()),
                       Ref<Transform>(gone.transform())};
    childProbe.inside = root;
    childProbe.peer = rootProbe;
    // Destroyed before the copy is made, so the third mark is already a dead reference when
    // Instantiate meets it.
    DestroyImmediate(gone);

    GameObject& copy = Instantiate(root);
    GameObject& copiedChild = copy.GetChild(0);
    auto* c = copy.GetComponent<CopyProbe>();
    auto* cc = copiedChild.GetComponent<CopyProbe>();
    EXPECT_EQ(c->inside.Get(), &copiedChild);
    EXPECT_EQ(c->outside.Get(), &elsewhere);
    EXPECT_EQ(c->peer.Get(), cc);
    // A dead entry keeps its slot: three marks stay three, and the indices of the live ones do not
    // shift.
    ASSERT_EQ(c->marks.size(), 3u);
    EXPECT_EQ(c->marks[0].Get(), &copiedChild.transform());
    EXPECT_EQ(c->marks[1].Get(), &elsewhere.transform());
    EXPECT_FALSE(c->marks[2].IsValid());
    EXPECT_EQ(cc->inside.Get(), &copy);
    EXPECT_EQ(cc->peer.Get(), c);
    // The original still points at its own objects.
    EXPECT_EQ(rootProbe.inside.Get(), &child);

    // Copying a subtree: its parent is outside it.
    GameObject& childCopy = Instantiate(child);
    // root was not copied by this call, so the reference stays on the original root and does not
    // move to the copy of it made earlier.
    EXPECT_EQ(childCopy.GetComponent<CopyProbe>()->inside.Get(), &root);
}

TEST_F(InstantiateTest, AwakeAndOnEnableRunInsideTheCallInHierarchyOrder) {
    auto original = GameObject::CreateDetached("Tree");
    // Two probes on one object show whether components wake one by one or in phases: Awake,
    // OnEnable, Awake, OnEnable is expected, not both Awakes first.
    original->AddComponent<CopyProbe>().speed = 3;
    original->AddComponent<CopyProbe>().speed = 4;
    auto branch = GameObject::CreateDetached("Branch");
    branch->AddComponent<CopyProbe>().speed = 5;
    // AddChild takes over ownership, so branch is empty from here on. The order of the AddChild
    // calls is the order in which the children wake.
    original->AddChild(std::move(branch));
    auto sibling = GameObject::CreateDetached("Sibling");
    sibling->AddComponent<CopyProbe>();
    original->AddChild(std::move(sibling));
    EXPECT_TRUE(Journal().empty()) << "a detached original gets no callbacks";

    Instantiate(*original);
    // Awake sees the copied fields; each component wakes fully before the next one.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Tree(Clone):Awake speed=3", "Tree(Clone):OnEnable",
                                        "Tree(Clone):Awake speed=4", "Tree(Clone):OnEnable", "Branch:Awake speed=5",
                                        "Branch:OnEnable", "Sibling:Awake speed=1", "Sibling:OnEnable"}));
    // Cleared so that the next comparison holds just what the frame adds. Start is not part of
    // Instantiate; it waits for the next frame.
    Journal().clear();
    RunFrames(1);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Tree(Clone):Start", "Tree(Clone):Start", "Branch:Start", "Sibling:Start"}));
}

TEST_F(InstantiateTest, AnInactiveCopyWakesWhenActivated) {
    auto original = GameObject::CreateDetached("Sleeper");
    original->AddComponent<CopyProbe>();
    original->SetActive(false);
    GameObject& copy = Instantiate(*original);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_TRUE(Journal().empty());
    // The callbacks held back by the inactive flag run inside this call, with no frame in between,
    // which is also why no Start is recorded.
    copy.SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Sleeper(Clone):Awake speed=1", "Sleeper(Clone):OnEnable"}));
}

TEST_F(InstantiateTest, NamesAndPlacesTheCopy) {
    GameObject& original = GameObject::Create("Gem");
    original.transform().SetLocalPosition({1, 2, 0});
    original.transform().SetLocalScale({2, 2, 2});
    GameObject::Create("Shine", original.transform());
    // The holder is moved, turned and scaled, so local and world values clearly differ below. A
    // local position of (1, 2, 0) is scaled to (2, 4, 0), then turned by 90 degrees and moved by
    // 10.
    GameObject& holder = GameObject::Create("Holder");
    holder.transform().SetLocalPosition({10, 0, 0});
    holder.transform().SetLocalEulerAngles({0, 0, 90});
    holder.transform().SetLocalScale({2, 2, 2});
    const Scene& scene = SceneManager::GetActiveScene();

    GameObject& atRoot = Instantiate(original);
    EXPECT_EQ(atRoot.GetName(), "Gem(Clone)");
    EXPECT_EQ(atRoot.GetChild(0).GetName(), "Shine");
    EXPECT_EQ(atRoot.scene(), &scene);
    EXPECT_EQ(atRoot.Parent(), nullptr);
    // The suffix is added to whatever name the original has, even one that already ends with it.
    EXPECT_EQ(Instantiate(atRoot).GetName(), "Gem(Clone)(Clone)");

    // With just a parent, the local values are kept, so the copy lands elsewhere in the world than
    // the original. It becomes the holder's last child.
    GameObject& local = Instantiate(original, holder.transform());
    EXPECT_EQ(local.Parent(), &holder);
    EXPECT_EQ(&holder.GetChild(holder.ChildCount() - 1), &local);
    EXPECT_EQ(local.transform().localPosition(), Vector3(1, 2, 0));

    // With true the world placement is kept and the local values are worked out from it: a world
    // scale of 2 under a holder scaled by 2 needs a local scale of 1. The tolerances allow for
    // rounding on that way.
    GameObject& world = Instantiate(original, holder.transform(), true);
    const Vector3 p = world.transform().position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(world.transform().lossyScale().x, 2.0f, 1e-5f);

    const Quaternion turn = EulerToQuaternion({0, 0, 45});
    GameObject& placed = Instantiate(original, Vector3(3, 4, 5), turn);
    EXPECT_EQ(placed.transform().position(), Vector3(3, 4, 5));
    EXPECT_NEAR(placed.transform().eulerAngles().z, 45.0f, 1e-3f);

    // Position and rotation are world values even when a parent is given. Under a holder turned by
    // 90 degrees, a world angle of 45 means a local turn of -45.
    GameObject& under = Instantiate(original, Vector3(3, 4, 5), turn, holder.transform());
    EXPECT_EQ(under.Parent(), &holder);
    const Vector3 q = under.transform().position();
    EXPECT_NEAR(q.x, 3.0f, 1e-4f);
    EXPECT_NEAR(q.y, 4.0f, 1e-4f);
    EXPECT_NEAR(q.z, 5.0f, 1e-4f);
    EXPECT_NEAR(under.transform().eulerAngles().z, 45.0f, 1e-3f);

    // A child copied to the root keeps where it is in the world.
    GameObject& shine = original.GetChild(0);
    // Shine's parent is at (1, 2, 0) with scale 2, so the local (1, 0, 0) is (3, 2, 0) in the
    // world. A copy that kept the local values would be at (1, 0, 0).
    shine.transform().SetLocalPosition({1, 0, 0});
    GameObject& loose = Instantiate(shine);
    EXPECT_EQ(loose.transform().position(), shine.transform().position());
}

TEST_F(InstantiateTest, AComponentCopyIsTheCopysMatchingComponent) {
    GameObject& original = GameObject::Create("Pair");
    original.AddComponent<CopyProbe>().speed = 1;
    auto& second = original.AddComponent<CopyProbe>();
    second.speed = 2;
    GameObject& parent = GameObject::Create("Parent");

    // The whole object is copied, and the reference returned is to the component at the same
    // position in it. The second of two probes is used because a lookup by type would find the
    // first.
    CopyProbe& copy = Instantiate(second);
    EXPECT_NE(&copy, &second);
    EXPECT_EQ(copy.speed, 2);
    // Index 0 is the Transform and 1 the first probe, so the second probe is at 2.
    EXPECT_EQ(&copy.gameObject().GetComponentAt(2), &copy);
    EXPECT_EQ(copy.gameObject().GetName(), "Pair(Clone)");
    CopyProbe& placed = Instantiate(second, parent.transform());
    EXPECT_EQ(placed.gameObject().Parent(), &parent);
}

TEST_F(InstantiateTest, RefusesWhatItCannotCopyFaithfully) {
    GameObject& go = GameObject::Create("Odd");
    // Unregistered has no ENGINE_OBJECT or registration of its own. What it inherits describes
    // CopyProbe, so a copy made from that would not be of the same class.
    go.AttachComponent(std::make_unique<Unregistered>());
    EXPECT_THROW(Instantiate(go), std::logic_error);

    GameObject& doomed = GameObject::Create("Doomed");
    DestroyImmediate(doomed);
    // A destroyed original is reported with an exception and does not lead to an empty copy.
    EXPECT_THROW(Instantiate(doomed), MissingReference);
}

} // namespace
