#include "engine/physics/Physics2D.h"

#include "engine/data/Instantiate.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

class Physics2DTest : public EngineTest {
protected:
    static BoxCollider2D& Box(const std::string& name, const Vector3& position, const Vector2& size,
                              float degreesZ = 0.0f) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles({0.0f, 0.0f, degreesZ});
        auto& box = go.AddComponent<BoxCollider2D>();
        box.size = size;
        return box;
    }

    static std::string NameAt(const Vector2& point, int mask = Physics2D::DefaultRaycastLayers) {
        Collider2D* c = Physics2D::OverlapPoint(point, mask);
        return c ? c->gameObject().GetName() : "";
    }

    static std::vector<std::string> NamesAt(const Vector2& point) {
        std::vector<std::string> names;
        for (Collider2D* c : Physics2D::OverlapPointAll(point))
            names.push_back(c->gameObject().GetName());
        return names;
    }
};

} // namespace

// A board-like layout of overlapping shapes; each point must report what a finger there
// would touch: the collider nearest the camera (smallest z) among those that cover it.
TEST_F(Physics2DTest, PointQueriesHitWhatAFingerOnThatPointWouldHit) {
    Box("back", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}); // covers [-1, 1] x [-1, 1]
    // A unit box turned 45 degrees about (0.5, 0), in front: a diamond reaching 0.707 from its centre.
    Box("diamond", {0.5f, 0.0f, -1.0f}, {1.0f, 1.0f}, 45.0f).gameObject().layer = Layers::UI;

    // A circle whose offset and radius both grow with the scale: centre (3, 2), radius 1.
    GameObject& ring = GameObject::Create("circle");
    ring.transform().SetPosition({3.0f, 0.0f, 0.0f});
    ring.transform().SetLocalScale({2.0f, 0.5f, 1.0f});
    auto& circle = ring.AddComponent<CircleCollider2D>();
    circle.offset = {0.0f, 4.0f}; // y scale 0.5: 2 world units up
    circle.radius = 0.5f;         // larger scale 2: radius 1

    // A child box stretched by its parent's scale: world x in [-4, -2], y in [-0.5, 0.5].
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetPosition({-4.0f, 0.0f, 0.0f});
    parent.transform().SetLocalScale({2.0f, 1.0f, 1.0f});
    GameObject& child = GameObject::Create("stretched", parent.transform());
    child.AddComponent<BoxCollider2D>().offset = {0.5f, 0.0f};

    Box("disabled", {0.0f, 3.0f, -5.0f}, {1.0f, 1.0f}).SetEnabled(false);
    Box("inactive", {0.0f, -3.0f, -5.0f}, {1.0f, 1.0f}).gameObject().SetActive(false);
    Box("ignored", {-4.0f, 3.0f, 0.0f}, {1.0f, 1.0f}).gameObject().layer = Layers::IgnoreRaycast;
    Box("custom", {6.0f, 0.0f, 0.0f}, {1.0f, 1.0f}).gameObject().layer = 8;

    struct Case {
        Vector2 point;
        int mask;
        const char* expected; // "" for nothing
    };
    const int all = Physics2D::AllLayers;
    const int def = Physics2D::DefaultRaycastLayers;
    const Case cases[] = {
        {{0.0f, 0.0f}, def, "diamond"},    // both cover it: the nearer one wins
        {{-0.5f, 0.0f}, def, "back"},      // outside the diamond
        {{1.1f, 0.0f}, def, "diamond"},    // only the turned box reaches past x = 1
        {{0.5f, 0.6f}, def, "diamond"},    // an unturned unit box would end at 0.5
        {{1.0f, 0.6f}, def, "back"},       // on the back box's edge: edges count
        {{1.0f, 1.0f}, def, "back"},       // its corner
        {{1.0f, 1.001f}, def, ""},         // just outside
        {{0.0f, 0.0f}, 1 << 0, "back"},    // the mask skips the front one
        {{3.0f, 2.9f}, def, "circle"},     // inside the scaled circle
        {{3.9f, 2.0f}, def, "circle"},     // radius from the larger scale
        {{3.0f, 0.5f}, def, ""},           // where the unscaled offset would put it
        {{-2.1f, 0.4f}, def, "stretched"}, // parent scale widens the child
        {{-1.9f, 0.0f}, def, ""},          // past its right end
        {{-3.9f, 0.6f}, def, ""},          // y is not stretched
        {{0.0f, 3.0f}, def, ""},           // a disabled collider is not hit
        {{0.0f, -3.0f}, def, ""},          // nor one on an inactive object
        {{-4.0f, 3.0f}, def, ""},          // "Ignore Raycast" is outside the default mask
        {{-4.0f, 3.0f}, all, "ignored"},   // but can be asked for
        {{6.0f, 0.0f}, def, "custom"},     // user layers are in the default mask
        {{6.0f, 0.0f}, 1 << 8, "custom"},  // asked for by its own layer
        {{6.0f, 0.0f}, 1 << 0, ""},        // and filtered out by others
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point (" << c.point.x << ", " << c.point.y << ") mask " << c.mask);
        EXPECT_EQ(NameAt(c.point, c.mask), c.expected);
        // A ray with no direction is the game's way to ask the same question.
        const RaycastHit2D hit = Physics2D::Raycast(c.point, Vector2(0.0f, 0.0f), 0.0f, c.mask);
        EXPECT_EQ(hit ? hit.collider->gameObject().GetName() : "", c.expected);
        if (hit) {
            EXPECT_EQ(hit.point, c.point);
            EXPECT_EQ(hit.distance, 0.0f);
            EXPECT_EQ(hit.transform(), &hit.collider->transform());
        }
    }
    EXPECT_EQ(NamesAt({0.0f, 0.0f}), (std::vector<std::string>{"diamond", "back"}));
}

TEST_F(Physics2DTest, EqualDepthGoesToTheColliderEnabledLast) {
    BoxCollider2D& first = Box("first", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f});
    BoxCollider2D& second = Box("second", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f});
    EXPECT_EQ(NameAt({0.0f, 0.0f}), "second");

    first.SetEnabled(false);
    first.SetEnabled(true);
    EXPECT_EQ(NamesAt({0.0f, 0.0f}), (std::vector<std::string>{"first", "second"}));

    second.gameObject().SetActive(false);
    second.gameObject().SetActive(true);
    EXPECT_EQ(NameAt({0.0f, 0.0f}), "second");

    // Depth beats enabling order, whichever came first.
    second.transform().SetPosition({0.0f, 0.0f, 0.5f});
    EXPECT_EQ(NameAt({0.0f, 0.0f}), "first");
}

TEST_F(Physics2DTest, OnlyCollidersInALoadedSceneCount) {
    BoxCollider2D& box = Box("cell", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f});
    const RaycastHit2D kept = Physics2D::Raycast({0.0f, 0.0f}, {0.0f, 0.0f});
    ASSERT_TRUE(kept);

    // A template outside every scene never registers; its copies do, with its authored shape.
    std::unique_ptr<GameObject> prototype = GameObject::CreateDetached("prototype");
    auto& authored = prototype->AddComponent<BoxCollider2D>();
    authored.size = {10.0f, 2.0f};
    authored.offset = {20.0f, 0.0f};
    EXPECT_EQ(Physics2D::LiveColliderCount(), 1u);
    EXPECT_EQ(NameAt({24.0f, 0.9f}), "");
    Instantiate(*prototype);
    EXPECT_EQ(NameAt({24.0f, 0.9f}), "prototype(Clone)");
    EXPECT_EQ(NameAt({26.0f, 0.0f}), "");

    // A pending destroy still hits until the destruction point, as lookups still find it.
    Destroy(box.gameObject());
    EXPECT_EQ(NameAt({0.0f, 0.0f}), "cell");
    RunFrames(1);
    EXPECT_EQ(NameAt({0.0f, 0.0f}), "");
    EXPECT_FALSE(kept);                            // a stored hit reads false once its collider is gone
    EXPECT_EQ(Physics2D::LiveColliderCount(), 1u); // the clone

    // Colliders of a scene that is unloaded leave with it; the new scene's take part.
    SceneManager::SetBuildList({"Board", "Other"});
    SceneManager::RegisterBuilder("Board",
                                  [](Scene&) { GameObject::Create("board cell").AddComponent<CircleCollider2D>(); });
    SceneManager::RegisterBuilder("Other", [](Scene&) {});
    SceneManager::LoadScene("Board");
    RunFrames(1);
    EXPECT_EQ(NameAt({0.1f, 0.1f}), "board cell");
    SceneManager::LoadScene("Other");
    RunFrames(1);
    EXPECT_EQ(NameAt({0.1f, 0.1f}), "");
    EXPECT_EQ(Physics2D::LiveColliderCount(), 0u);
}

// Point queries keep each collider's world box between calls: every change that moves a
// shape must still be seen by the very next query, with no frame in between.
TEST_F(Physics2DTest, PointQueriesFollowEveryChangeAtOnce) {
    BoxCollider2D& box = Box("box", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f});
    GameObject& parent = GameObject::Create("parent");
    GameObject& ring = GameObject::Create("circle", parent.transform());
    auto& circle = ring.AddComponent<CircleCollider2D>();
    circle.radius = 0.5f;
    parent.transform().SetPosition({10.0f, 0.0f, 0.0f});
    ASSERT_EQ(NameAt({0.0f, 0.0f}), "box");
    ASSERT_EQ(NameAt({10.0f, 0.0f}), "circle");

    box.size = {4.0f, 1.0f}; // grown in place: no transform moved
    EXPECT_EQ(NameAt({1.9f, 0.0f}), "box");
    box.offset = {-2.0f, 0.0f};
    EXPECT_EQ(NameAt({1.9f, 0.0f}), "");
    EXPECT_EQ(NameAt({-3.9f, 0.0f}), "box");
    circle.radius = 2.0f;
    EXPECT_EQ(NameAt({11.9f, 0.0f}), "circle");
    parent.transform().SetLocalScale({0.5f, 0.5f, 1.0f}); // a parent's scale shrinks the child
    EXPECT_EQ(NameAt({11.9f, 0.0f}), "");
    EXPECT_EQ(NameAt({10.9f, 0.0f}), "circle");
    parent.transform().SetPosition({20.0f, 0.0f, 0.0f});
    EXPECT_EQ(NameAt({10.0f, 0.0f}), "");
    EXPECT_EQ(NameAt({20.0f, 0.0f}), "circle");
    box.gameObject().layer = Layers::IgnoreRaycast;
    EXPECT_EQ(NameAt({-2.0f, 0.0f}), "");
    box.gameObject().layer = 0;
    DestroyImmediate(box.gameObject());
    EXPECT_EQ(NameAt({-2.0f, 0.0f}), "");

    // Far from the origin the edges still count, however the box was rounded.
    Box("far", {1000.25f, -2000.75f, 0.0f}, {0.5f, 0.5f});
    EXPECT_EQ(NameAt({1000.5f, -2000.5f}), "far");
    EXPECT_EQ(NameAt({1000.0f, -2001.0f}), "far");
    EXPECT_EQ(NameAt({1000.51f, -2000.5f}), "");
}

TEST_F(Physics2DTest, RaysHitTheNearestShapeAlongTheirDirection) {
    Box("back", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f});
    Box("diamond", {0.5f, 0.0f, -1.0f}, {1.0f, 1.0f}, 45.0f).gameObject().layer = 8;
    Box("far", {-3.0f, 0.0f, 0.0f}, {1.0f, 1.0f});
    GameObject& ring = GameObject::Create("circle");
    ring.transform().SetPosition({3.0f, 2.0f, 0.0f});
    ring.AddComponent<CircleCollider2D>().radius = 1.0f;

    const RaycastHit2D left = Physics2D::Raycast({-10.0f, 0.0f}, {5.0f, 0.0f}); // any length of direction
    ASSERT_TRUE(left);
    EXPECT_EQ(left.collider->gameObject().GetName(), "far");
    EXPECT_NEAR(left.distance, 6.5f, 1e-5f);
    EXPECT_NEAR(left.point.x, -3.5f, 1e-5f);
    EXPECT_NEAR(left.normal.x, -1.0f, 1e-5f);

    std::vector<std::string> order;
    std::vector<float> distances;
    for (const RaycastHit2D& h : Physics2D::RaycastAll({-10.0f, 0.0f}, {1.0f, 0.0f})) {
        order.push_back(h.collider->gameObject().GetName());
        distances.push_back(h.distance);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"far", "back", "diamond"}));
    ASSERT_EQ(distances.size(), 3u);
    EXPECT_NEAR(distances[2], 10.5f - std::sqrt(0.5f), 1e-4f); // the diamond's left corner

    // Too short to reach anything, and pointing away.
    EXPECT_FALSE(Physics2D::Raycast({-10.0f, 0.0f}, {1.0f, 0.0f}, 6.4f));
    EXPECT_FALSE(Physics2D::Raycast({-10.0f, 0.0f}, {-1.0f, 0.0f}));

    // The turned box alone (the back box is in front from above): its slanted faces have
    // turned normals.
    const RaycastHit2D slanted = Physics2D::Raycast({0.5f, 5.0f}, {0.0f, -1.0f}, 10.0f, 1 << 8);
    ASSERT_TRUE(slanted);
    EXPECT_EQ(slanted.collider->gameObject().GetName(), "diamond");
    EXPECT_NEAR(slanted.distance, 5.0f - std::sqrt(0.5f), 1e-4f);

    const RaycastHit2D side = Physics2D::Raycast({0.7f, 5.0f}, {0.0f, -1.0f}, 10.0f, 1 << 8);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side.normal.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(side.normal.y, std::sqrt(0.5f), 1e-4f);

    const RaycastHit2D round = Physics2D::Raycast({3.0f, 10.0f}, {0.0f, -1.0f});
    ASSERT_TRUE(round);
    EXPECT_NEAR(round.distance, 7.0f, 1e-5f);
    EXPECT_NEAR(round.normal.y, 1.0f, 1e-5f);

    // Starting inside a shape hits it at once, at the origin; the front-most of those wins.
    const RaycastHit2D inside = Physics2D::Raycast({0.2f, 0.0f}, {0.0f, 1.0f});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.collider->gameObject().GetName(), "diamond");
    EXPECT_EQ(inside.distance, 0.0f);
    EXPECT_EQ(inside.point, Vector2(0.2f, 0.0f));
}

TEST_F(Physics2DTest, ShapesAreSeenAsProjectedOnTheWorldPlane) {
    // Turned 60 degrees about y, a unit box looks half as wide to the camera.
    BoxCollider2D& box = Box("turned", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f});
    box.transform().SetEulerAngles({0.0f, 60.0f, 0.0f});
    EXPECT_EQ(NameAt({0.2f, 0.45f}), "turned");
    EXPECT_EQ(NameAt({0.3f, 0.0f}), "");
    const RaycastHit2D hit = Physics2D::Raycast({-5.0f, 0.0f}, {1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 4.75f, 1e-4f);

    // A zero scale leaves nothing to touch.
    box.transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    box.transform().SetLocalScale({0.0f, 1.0f, 1.0f});
    EXPECT_EQ(NameAt({0.0f, 0.0f}), "");
    EXPECT_FALSE(Physics2D::Raycast({-5.0f, 0.0f}, {1.0f, 0.0f}));
}
