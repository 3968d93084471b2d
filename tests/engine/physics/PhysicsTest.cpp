/*
 * Casts rays at box and plane colliders and checks which one is hit, how far away and with what
 * surface normal. Helpers build named objects on chosen layers, and results are compared by object
 * name through NameOf. One test runs a table of rays over a fixed layout; the other checks the
 * order of equally distant colliders and what becomes of a stored hit when its collider is
 * destroyed. The layer names registered in SetUp must exist before the tests ask LayerMask for
 * masks.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Layers.h"
#include "engine/runtime/Transform.h"

#include "tests/engine/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

// These are layer indices, not masks: a mask for one is 1 << index, which GetMask is asked to
// build from the name.
constexpr int Ground = 8;
constexpr int Item = 9;

class PhysicsTest : public EngineTest {
protected:
    // The base fixture is set up first, and the names are registered after it so that GetMask can
    // find them.
    void SetUp() override {
        EngineTest::SetUp();
        Layers::SetLayerName(Ground, "GroundCollider");
        Layers::SetLayerName(Item, "BaseItemCollider");
    }

    // The position is the box's centre, so a box of height 2 at y = 1 stands on the ground. Size
    // is in local units and is further multiplied by the transform's scale.
    static BoxCollider& Box(const std::string& name, const Vector3& position, const Vector3& size, int layer) {
        GameObject& go = GameObject::Create(name);
        go.layer = layer;
        go.transform().SetPosition(position);
        auto& box = go.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }

    static PlaneCollider& Plane(const std::string& name, const Vector3& position) {
        GameObject& go = GameObject::Create(name);
        go.layer = Ground;
        go.transform().SetPosition(position);
        return go.AddComponent<PlaneCollider>();
    }

    // A miss leaves the collider null and gives an empty name, the same value the tables use for
    // an expected miss.
    static std::string NameOf(const RaycastHit& hit) {
        return hit.collider ? hit.collider->gameObject().GetName() : "";
    }
};

bool Near(const Vector3& a, const Vector3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

} // namespace

// A restaurant-like layout: a ground plane and items standing on it, cast at from above and
// from a tilted camera, as the story's camera does.
TEST_F(PhysicsTest, RaysHitTheNearestColliderOnTheAskedLayers) {
    Plane("ground", {0.0f, 0.0f, 0.0f}); // 10 by 10, facing up
    BoxCollider& item = Box("item", {0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, Item);
    item.transform().SetEulerAngles({0.0f, 45.0f, 0.0f}); // seen from above: |x| + |z| <= 0.707
    // Centred at y = 0 and scaled to 4 high, it spans y from -2 to 2, so a ray from y = 10 meets
    // its top after 8 units.
    Box("tall", {3.0f, 0.0f, 3.0f}, {1.0f, 1.0f, 1.0f}, Item).transform().SetLocalScale({1.0f, 4.0f, 1.0f});
    Box("ignored", {-3.0f, 1.0f, -3.0f}, {1.0f, 1.0f, 1.0f}, Layers::IgnoreRaycast);
    Box("disabled", {3.0f, 1.0f, -3.0f}, {1.0f, 1.0f, 1.0f}, Item).SetEnabled(false);
    // The child stays active itself; only its parent is inactive, and that alone must take its
    // collider out of the queries.
    GameObject& hidden = GameObject::Create("hidden parent");
    hidden.SetActive(false);
    GameObject& child = GameObject::Create("inactive", hidden.transform());
    child.transform().SetPosition({-3.0f, 1.0f, 3.0f});
    child.AddComponent<BoxCollider>();

    const float inf = std::numeric_limits<float>::infinity();
    const int def = Physics::DefaultRaycastLayers;
    const int ground = LayerMask::GetMask("GroundCollider");
    const int items = LayerMask::GetMask("BaseItemCollider");
    const Vector3 down{0.0f, -1.0f, 0.0f};
    const Vector3 up{0.0f, 1.0f, 0.0f};
    const float r = std::sqrt(0.5f);
    struct Case {
        Vector3 origin, direction;
        float maxDistance;
        int mask;
        const char* expected; // "" for a miss
        float distance;
        Vector3 normal;
    };
    // For the tilted ray at x = 0.2, the turned item's near side lies at z = -(0.707 - 0.2) =
    // -0.507. From z = -10 that is 9.493 along z and as much downward, hence the factor sqrt(2).
    // It arrives at y = 0.507, within the item's height, on the side facing +x and -z. The rays
    // starting at the item's centre show that a box isn't hit from inside: downward the ground is
    // reported, sideways nothing.
    const Case cases[] = {
        {{0.0f, 10.0f, 0.0f}, down, inf, def, "item", 8.0f, up},       // the top of the item
        {{0.0f, 10.0f, 0.0f}, down, inf, ground, "ground", 10.0f, up}, // the ground under it
        {{0.0f, 10.0f, 0.0f}, down, inf, items, "item", 8.0f, up},
        {{0.0f, 10.0f, 0.0f}, down, inf, 1 << 0, "", 0.0f, {}},
        {{0.0f, 10.0f, 0.0f}, down, 7.9f, def, "", 0.0f, {}},     // out of reach
        {{0.0f, 10.0f, 0.0f}, down, 8.0f, def, "item", 8.0f, up}, // just in reach
        {{4.0f, 10.0f, 4.0f}, down, inf, def, "ground", 10.0f, up},
        {{3.0f, 10.0f, 3.0f}, down, inf, def, "tall", 8.0f, up}, // scaled to 4 high
        {{6.0f, 10.0f, 0.0f}, down, inf, def, "", 0.0f, {}},     // past the plane's edge
        {{0.0f, -5.0f, 3.0f}, up, inf, def, "", 0.0f, {}},       // under the plane: one-sided
        // A tilted camera's ray meets a slanted side of the turned item.
        {{0.2f, 10.0f, -10.0f}, {0.0f, -1.0f, 1.0f}, inf, def, "item", 9.493f * std::sqrt(2.0f), {r, 0.0f, -r}},
        {{0.0f, 1.0f, 0.0f}, down, inf, def, "ground", 1.0f, up}, // starting inside the item
        {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, inf, def, "", 0.0f, {}},
        {{-3.0f, 10.0f, -3.0f}, down, inf, def, "ground", 10.0f, up}, // "Ignore Raycast" skipped
        {{-3.0f, 10.0f, -3.0f}, down, inf, Physics::AllLayers, "ignored", 8.5f, up},
        {{3.0f, 10.0f, -3.0f}, down, inf, def, "ground", 10.0f, up}, // disabled collider
        {{-3.0f, 10.0f, 3.0f}, down, inf, def, "ground", 10.0f, up}, // inactive object
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from (" << c.origin.x << ", " << c.origin.y << ", " << c.origin.z
                                        << ") mask " << c.mask << " max " << c.maxDistance);
        // Tripling the direction must leave distances in world units: the item's top is still 8
        // away, and maxDistance isn't scaled either.
        const Ray ray(c.origin, c.direction * 3.0f); // any length of direction
        RaycastHit hit;
        // A value no cast would produce, so the check for 0 after a miss proves that Raycast wrote
        // to the hit.
        hit.distance = -1.0f;
        const bool found = Physics::Raycast(ray, hit, c.maxDistance, c.mask);
        EXPECT_EQ(NameOf(hit), c.expected);
        EXPECT_EQ(found, *c.expected != '\0');
        if (!found) {
            EXPECT_EQ(hit.distance, 0.0f); // a miss resets the hit
            continue;
        }
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_TRUE(Near(hit.normal, c.normal));
        // Ties point and distance together: walking the reported distance along the ray must end
        // at the reported point.
        EXPECT_TRUE(Near(hit.point, ray.GetPoint(hit.distance)));
        EXPECT_EQ(hit.transform(), &hit.collider->transform());
    }

    // RaycastAll returns hits sorted by distance: the item's top at 8 comes before the ground at
    // 10, although the ground was created first.
    std::vector<std::string> order;
    for (const RaycastHit& h : Physics::RaycastAll(Ray({0.0f, 10.0f, 0.0f}, down)))
        order.push_back(NameOf(h));
    EXPECT_EQ(order, (std::vector<std::string>{"item", "ground"}));
    EXPECT_FALSE(Physics::Raycast(Ray({0.0f, 10.0f, 0.0f}, Vector3(0.0f, 0.0f, 0.0f)))); // no direction
}

// Both planes share one position, so distance can't decide between them and the order of enabling
// does.
TEST_F(PhysicsTest, TiesAndLivenessFollowTheEnabledColliders) {
    PlaneCollider& first = Plane("first", {0.0f, 0.0f, 0.0f});
    Plane("second", {0.0f, 0.0f, 0.0f});
    const Ray ray({1.0f, 5.0f, 1.0f}, {0.0f, -1.0f, 0.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(NameOf(hit), "second"); // same distance: enabled last comes first

    // Switching the collider off and on makes it the most recently enabled, which turns the tie in
    // its favour.
    first.SetEnabled(false);
    first.SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(NameOf(hit), "first");

    // A turned, mirrored plane faces the way its transform says.
    first.transform().SetLocalScale({1.0f, -1.0f, 1.0f});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(NameOf(hit), "second");
    ASSERT_TRUE(Physics::Raycast(Ray({1.0f, -5.0f, 1.0f}, {0.0f, 1.0f, 0.0f}), hit));
    EXPECT_EQ(NameOf(hit), "first");
    EXPECT_TRUE(Near(hit.normal, {0.0f, -1.0f, 0.0f}));

    // The hit still refers to "first" from the cast from below, so destroying that object tests a
    // stored result. The frame is needed because Destroy takes effect only when one runs; "second"
    // is then the one collider left.
    Destroy(first.gameObject());
    RunFrames(1);
    EXPECT_FALSE(hit.collider); // the stored hit's collider reads null
    EXPECT_EQ(Physics::LiveColliderCount(), 1u);
}
