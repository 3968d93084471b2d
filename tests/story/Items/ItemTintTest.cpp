/*
 * Checks the tint of item options against the progress of the story: items of a quest not yet
 * reached are shown in the disabled colour, the others in white. The fixture writes a story of two
 * quests and the option bundles into one temporary folder, then starts the story controller on it.
 * The tests show options by first frame, preview and refresh, and read the colour of the item's
 * first child.
 */
#include "engine/data/Resources.h"
#include "engine/render/SpriteRenderer.h"

#include "story/Controller/GameFlowManager.h"
#include "story/Items/TaskItemUpgration.h"
#include "tests/story/ItemsFixture.h"

#include <gtest/gtest.h>

namespace {

// Items under a live story controller whose story has quests 1 and 2.
class ItemTintTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // The story has to be on disk and the root set before the controller is created below,
        // since it works from this document.
        assets.Write(
            "Resources/ZLT_StoryData/ZLTData.json",
            R"({"Quests":[{"Id":1,"Order":1,"Tasks":[{"Id":10,"Order":1,"Price":{"Value":0},"dialogues":{"Dialogs":[]}}]},)"
            R"({"Id":2,"Order":2,"Tasks":[{"Id":20,"Order":1,"Price":{"Value":0},"dialogues":{"Dialogs":[]}}]}]})");
        engine::Resources::SetRoot(assets.Path());
        engine::GameObject::Create("GameFlowManager").AddComponent<GameFlowManager>();
        for (int option : {0, 1})
            for (int quest : {1, 2})
                for (const char* platform : {"desktop", "android"})
                    WriteOption(quest, "counter", option, platform);
    }
    void TearDown() override {
        // The root points into this test's temporary folder, so it is cleared before the next test
        // can read from it.
        engine::Resources::SetRoot({});
        ItemsTest::TearDown();
    }

    // Needs a child with a sprite. After a change of option, run a frame first, because the old
    // object stays the first child until it is destroyed.
    static engine::Color FirstChildColour(const TaskItemUpgration& item) {
        return item.gameObject().GetChild(0).GetComponent<engine::SpriteRenderer>()->color;
    }
};

} // namespace

TEST_F(ItemTintTest, ItemsOfAQuestNotReachedAreGreyUntilReached) {
    TaskItemUpgration& later = MakeItem("Later", "Counter", 2);
    TaskItemUpgration& now = MakeItem("Now", "Counter", 1);
    RunFrames(1);
    EXPECT_EQ(FirstChildColour(later), TaskItemUpgration::DisabledColor);
    EXPECT_EQ(FirstChildColour(now), engine::Color::White());

    // A preview shows the new option untinted.
    later.Preview(1);
    RunFrames(1);
    EXPECT_EQ(Children(later), "op1");
    EXPECT_EQ(FirstChildColour(later), engine::Color::White());

    // Quest 2 reached: the saved option 0 shows again, white.
    later.ResfreshOptions(-1);
    RunFrames(1);
    EXPECT_EQ(FirstChildColour(later), TaskItemUpgration::DisabledColor);
    // The items are refreshed again after the index changes, and that refresh is what brings in
    // the white option.
    GameFlowManager::SetQuestIndex(2);
    later.ResfreshOptions(-1);
    RunFrames(1);
    EXPECT_EQ(Children(later), "op0");
    EXPECT_EQ(FirstChildColour(later), engine::Color::White());
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(ItemTintTest, AnOptionThatLandsLaterGetsTheTintOfItsRefresh) {
    // Set before the first frame, because Start already loads for the current platform, and on
    // Android the option arrives in a later frame.
    engine::Application::SetPlatform(engine::PlatformKind::Android);
    TaskItemUpgration& later = MakeItem("Later", "Counter", 2);
    RunFrames(1); // Start asks for op0; nothing is there to tint yet
    EXPECT_EQ(Children(later), "");
    RunFrames(2);
    ASSERT_EQ(Children(later), "op0");
    EXPECT_EQ(FirstChildColour(later), TaskItemUpgration::DisabledColor);

    later.Preview(1);
    RunFrames(3);
    ASSERT_EQ(Children(later), "op1");
    // The preview's white must hold although the object appears frames after the call, when the
    // quest is still not reached.
    EXPECT_EQ(FirstChildColour(later), engine::Color::White());
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}
