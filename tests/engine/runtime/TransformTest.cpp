/*
 * Checks how object transforms combine along a parent chain and how the hierarchy itself is edited
 * and searched. Each test builds its own small tree with GameObject::Create, changes it through
 * Transform, then reads back world values, sibling order, lookups or the log. World values are
 * derived from local ones through the parents, so a change to a parent shows in its descendants
 * without touching them.
 */
#include "engine/runtime/Transform.h"

#include "engine/runtime/GameObject.h"

#include "tests/engine/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

using namespace engine;

namespace {

// Compares component by component within 1e-4, because a 90 degree rotation leaves rounding errors
// that exact equality would reject.
bool Near(const Vector3& a, const Vector3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

class TransformTest : public EngineTest {};

} // namespace

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
    GameObject& p = GameObject::Create("p");
    p.transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    p.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    p.transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    GameObject& c = GameObject::Create("c", p.transform());
    c.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    // The child's (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0), then moved
    // by the parent's position to (10, 2, 0).
    EXPECT_TRUE(Near(c.transform().position(), {10.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(Near(c.transform().lossyScale(), {2.0f, 2.0f, 1.0f}));
    EXPECT_TRUE(Near(c.transform().InverseTransformPoint({10.0f, 2.0f, 0.0f}), {0.0f, 0.0f, 0.0f}));
    // A vector takes the parent's scale and rotation but not its position, hence no 10 in x.
    EXPECT_TRUE(Near(p.transform().TransformVector({1.0f, 0.0f, 0.0f}), {0.0f, 2.0f, 0.0f}));
    EXPECT_NEAR(c.transform().eulerAngles().z, 90.0f, 1e-3f);
    c.transform().SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Near(c.transform().position(), {0.0f, 0.0f, 0.0f}));
}

TEST_F(TransformTest, SetParentKeepsWorldValuesOnlyWhenAsked) {
    GameObject& p = GameObject::Create("p");
    p.transform().SetLocalPosition({5.0f, 5.0f, 0.0f});
    GameObject& a = GameObject::Create("a");
    a.transform().SetLocalPosition({1.0f, 1.0f, 0.0f});
    GameObject& b = GameObject::Create("b");
    b.transform().SetLocalPosition({1.0f, 1.0f, 0.0f});

    // Keeping the world position (1, 1) below a parent at (5, 5) forces the local position to 1 -
    // 5 = -4.
    a.transform().SetParent(&p.transform(), true);
    EXPECT_TRUE(Near(a.transform().position(), {1.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(Near(a.transform().localPosition(), {-4.0f, -4.0f, 0.0f}));
    // Here the local (1, 1) is kept instead, so the world position becomes 5 + 1 = 6.
    b.transform().SetParent(&p.transform(), false);
    EXPECT_TRUE(Near(b.transform().position(), {6.0f, 6.0f, 0.0f}));

    EXPECT_EQ(p.transform().childCount(), 2);
    a.transform().SetParent(nullptr); // back to the root
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_TRUE(Near(a.transform().position(), {1.0f, 1.0f, 0.0f}));

    p.transform().SetParent(&b.transform()); // a cycle is refused
    EXPECT_TRUE(log.Contains("the new parent is one of its own children"));
    EXPECT_EQ(p.transform().parent(), nullptr);
}

TEST_F(TransformTest, SiblingsFindAndChangeFlag) {
    GameObject& root = GameObject::Create("root");
    for (const char* n : {"x", "y", "z"})
        GameObject::Create(n, root.transform());
    GameObject::Create("Icon", root.transform().GetChild(1));
    EXPECT_EQ(root.transform().Find("y/Icon")->gameObject().GetName(), "Icon");
    EXPECT_EQ(root.transform().Find("y/None"), nullptr);

    Transform& z = root.transform().GetChild(2);
    z.SetAsFirstSibling();
    EXPECT_EQ(z.GetSiblingIndex(), 0);
    EXPECT_EQ(root.transform().GetChild(1).gameObject().GetName(), "x");
    // An index past the end is clamped to the last of the three places.
    z.SetSiblingIndex(99);
    EXPECT_EQ(z.GetSiblingIndex(), 2);
    EXPECT_THROW(root.transform().GetChild(3), std::out_of_range);

    Transform& icon = *root.transform().Find("y/Icon");
    // Cleared first, so that the root's move must be what sets it again.
    icon.hasChanged = false;
    root.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(icon.hasChanged); // a parent's change marks the children
}

TEST_F(TransformTest, ComponentLookupIsSelfFirstPreOrderAndSkipsInactiveUnlessAsked) {
    GameObject& root = GameObject::Create("root");
    GameObject& a = GameObject::Create("a", root.transform());
    GameObject& b = GameObject::Create("b", root.transform());
    GameObject& a1 = GameObject::Create("a1", a.transform());
    // Switching off a also takes a1 out of the active hierarchy, which leaves root and b.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Transform>(), &root.transform());
    auto all = root.GetComponentsInChildren<Transform>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], &b.transform());
    auto withInactive = root.GetComponentsInChildren<Transform>(true);
    ASSERT_EQ(withInactive.size(), 4u);
    // Pre-order gives root, a, a1, b; a breadth-first walk would have b at index 2.
    EXPECT_EQ(withInactive[2], &a1.transform());
    EXPECT_EQ(a1.GetComponentInParent<Transform>(), &a1.transform());
}
