/*
 * Checks how names of templates in a level file are matched to objects held by a registry in the
 * scene. With a registry, known names lead to its objects, while unknown and empty names give
 * invalid references that still carry their text. Because writing uses that text, a level can be
 * read and saved without losing names the registry does not know. The last test covers lookups
 * when no registry has been made.
 */
#include "engine/EngineFixture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"

#include "board/LevelDesign.h"
#include "core/Assistants/GameCore/Content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The registry is not built in SetUp, so a test that skips MakeContent runs without one.
class LevelTemplatesTest : public EngineTest {
protected:
    // A registry in the scene holding one plain object per name.
    void MakeContent(const std::vector<std::string>& names) {
        // The holder stays detached while its items are filled in, and joins the scene once the
        // registry is complete.
        auto holder = engine::GameObject::CreateDetached("Content");
        Content& registry = holder->AddComponent<Content>();
        for (const std::string& name : names) {
            engine::GameObject& prototype =
                engine::SceneManager::GetActiveScene().AddRoot(engine::GameObject::CreateDetached(name));
            registry.cItems.push_back(Content::Item{engine::Ref<engine::GameObject>(prototype), ""});
        }
        // This has to follow the loop, so that the registry is initialized with its full list of
        // items.
        registry.Initialize();
        engine::SceneManager::GetActiveScene().AddRoot(std::move(holder));
    }
};

TEST_F(LevelTemplatesTest, NamesResolveThroughTheRegistryAndUnknownOnesAreKept) {
    // "NoSuchBonus", "Ghost" and "Tutorial" are left out on purpose: the level text below uses
    // them as names that cannot be resolved.
    MakeContent({"SwapRule", "CollectionGoal", "Wall"});
    const std::string text =
        R"~(<level type="SwapRule" bonus="NoSuchBonus" number="1" deep="0" deepHeight="102" color="6" size="(9, 9)" )~"
        R"~(star1="1" star2="2" star3="3" moves="30" path=""><parameters/>)~"
        R"~(<goals><goal type="CollectionGoal"/><goal type="Ghost"/><goal type=""/></goals>)~"
        R"~(<extensions><exten type="Wall"/><exten type="Tutorial"/></extensions><slots/></level>)~";
    const auto level = LevelDesign::Read(text, "templates.xml");

    ASSERT_TRUE(level->type.IsValid());
    EXPECT_EQ(level->type.Get(), Content::GetTemplate("SwapRule"));
    EXPECT_FALSE(level->bonus.IsValid());
    ASSERT_EQ(level->goals.size(), 3u);
    EXPECT_TRUE(level->goals[0]->type.IsValid());
    // An unknown goal still takes its place in the list, so the goals after it keep their indexes.
    EXPECT_FALSE(level->goals[1]->type.IsValid());
    EXPECT_FALSE(level->goals[2]->type.IsValid());
    ASSERT_EQ(level->extensions.size(), 2u);
    EXPECT_EQ(level->extensions[0]->type.Get(), Content::GetTemplate("Wall"));
    EXPECT_FALSE(level->extensions[1]->type.IsValid());

    const auto again = LevelDesign::Read(level->ToXml("level"), "written.xml");
    EXPECT_EQ(again->bonus.name, "NoSuchBonus");
    EXPECT_EQ(again->goals[1]->type.name, "Ghost");
    EXPECT_EQ(again->goals[2]->type.name, "");
    EXPECT_EQ(again->extensions[1]->type.name, "Tutorial");
    // Comparing the text of both generations covers the attributes that the checks above do not
    // name.
    EXPECT_EQ(again->ToXml("level"), level->ToXml("level"));

    // A reference can also be made from an object, in which case its name comes from that object.
    const TemplateReference wall(*Content::GetTemplate("Wall"));
    EXPECT_EQ(wall.name, "Wall");
    EXPECT_TRUE(wall.IsValid());
}

TEST_F(LevelTemplatesTest, WithoutARegistryEveryReferenceIsNull) {
    const TemplateReference reference = TemplateReference::Find("SwapRule");
    EXPECT_EQ(reference.name, "SwapRule");
    EXPECT_EQ(reference.Get(), nullptr);
    // The typed form must also cope with a missing object and give null instead of asking it for a
    // component.
    EXPECT_EQ(reference.Get<Content>(), nullptr);
}

} // namespace
