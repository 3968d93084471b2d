/*
 * Loads the real "RestaurantWorld" prefab and checks that its items, sprites, floor, figures and
 * animations fit the code that uses them. The set-up points prefabs, streaming assets and the
 * animation library at the folder named by an environment variable, and each test then makes its
 * own world. The item tests run frames before they read the items from TaskItemUpgration's static
 * registry. Several tests also require a log without errors.
 */
#include "engine/anim/AnimationLibrary.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Prefabs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"

#include "story/Items/ItemOption.h"
#include "story/Items/TaskItemUpgration.h"
#include "story/World/RestaurantSortingLayers.h"
#include "tests/story/ItemsFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

class RestaurantWorldTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        const char* folder = std::getenv("BISTRO_ASSETS");
        // A fatal failure in SetUp keeps the test body from running, so a missing variable is
        // reported here and no path is built from null.
        ASSERT_NE(folder, nullptr);
        engine::Prefabs::SetRoot(folder);
        engine::StreamingAssets::SetRoot(folder);
        // Read again: a test before may have left only its own entries in the library.
        engine::AnimationLibrary::Load(std::filesystem::path(folder) / "anim");
    }

    // Returns a copy of the prototype, so options switched in a test change that copy.
    engine::GameObject& MakeWorld() {
        engine::GameObject* prototype = engine::Prefabs::Find("RestaurantWorld");
        EXPECT_NE(prototype, nullptr);
        return engine::Instantiate(*prototype);
    }

    /// The sprite of the option body the item shows.
    static std::string ShownSprite(const TaskItemUpgration& item) {
        std::string shown;
        // An option being replaced can still be in the hierarchy, so bodies under a dying parent
        // are left out. Several live bodies are joined with spaces, as in "plant_fern plant_palm".
        for (auto* sprite : item.gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
            if (sprite->gameObject().GetName() == "Body" && !sprite->gameObject().Parent()->IsDestroying())
                shown += (shown.empty() ? "" : " ") + sprite->sprite;
        return shown;
    }
};

} // namespace

TEST_F(RestaurantWorldTest, ItemsOfBothQuestsShowTheirFirstOptions) {
    MakeWorld();
    RunFrames(2);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    // Keyed by id, so the order of the registry does not matter, and a missing or extra item still
    // breaks the comparison.
    std::map<std::string, std::string> shown;
    for (const auto& ref : TaskItemUpgration::Snapshot())
        shown[ref->id] = Children(*ref) + ": " + ShownSprite(*ref);
    const std::map<std::string, std::string> expected = {
        {"Counter", "op0: counter_op0"}, {"Lamp", "op0: lamp_op0"},   {"Plants", "fern palm: plant_fern plant_palm"},
        {"Tables", "op0: tables_op0"},   {"Shelf", "op0: shelf_op0"},
    };
    EXPECT_EQ(shown, expected);
}

TEST_F(RestaurantWorldTest, EveryOptionLoadsAndDiffersFromTheOthers) {
    MakeWorld();
    RunFrames(1);
    for (const auto& ref : TaskItemUpgration::Snapshot()) {
        TaskItemUpgration& item = *ref;
        // Generic items have no numbered options to step through.
        if (item.GenericItems)
            continue;
        SCOPED_TRACE(item.id);
        // The highest option number: a repair item has options 0 and 1, the others 0 to 3.
        const int last = item.itemType == TaskItemUpgration::ItemType::Repair ? 1 : 3;
        std::map<std::string, int> sprites;
        for (int option = 0; option <= last; ++option) {
            item.ResfreshOptions(option);
            // Gives the exchange of the option a frame to complete before the sprite is read.
            RunFrames(1);
            ++sprites[ShownSprite(item)];
        }
        // Equal names share one key, so four options need four keys; a repeated or absent picture
        // leaves fewer. The icons number one less than the options.
        EXPECT_EQ(sprites.size(), static_cast<std::size_t>(last + 1));
        EXPECT_EQ(item.OptionIcons.size(), static_cast<std::size_t>(last));
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST_F(RestaurantWorldTest, FloorLiesBehindAndFiguresHaveColliders) {
    engine::GameObject& world = MakeWorld();
    const int floor = engine::SortingLayers::IdOf(RestaurantSortingLayers::Floor);
    ASSERT_GE(floor, 0);
    // Ids only identify a layer, while values give the drawing order, so the comparison needs the
    // values. A lower value is drawn earlier and thus lies behind.
    EXPECT_LT(engine::SortingLayers::ValueOf(floor), engine::SortingLayers::ValueOf(engine::SortingLayers::DefaultId));
    engine::Transform* tiles = world.transform().Find("Floor");
    ASSERT_NE(tiles, nullptr);
    EXPECT_GT(tiles->childCount(), 20);
    for (auto* tile : tiles->gameObject().GetComponentsInChildren<engine::SpriteRenderer>())
        EXPECT_EQ(tile->sortingLayerID(), floor);
    for (const char* name : {"Nella", "Dario", "Corvin"}) {
        SCOPED_TRACE(name);
        // The slash makes this a path: the figure is looked up below the child "Figures".
        engine::Transform* figure = world.transform().Find(std::string("Figures/") + name);
        ASSERT_NE(figure, nullptr);
        EXPECT_NE(figure->gameObject().GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_NE(figure->gameObject().GetComponent<engine::SpriteRenderer>(), nullptr);
    }
}

TEST_F(RestaurantWorldTest, CounterOptionCarriesItsAnimations) {
    MakeWorld();
    RunFrames(1);
    TaskItemUpgration* counter = TaskItemUpgration::Find("Counter");
    ASSERT_NE(counter, nullptr);
    // The animations checked below are those the counter has while option 3 is shown.
    counter->Preview(3);
    RunFrames(1);
    std::string keys;
    // Joined into one string, so a wrong order, a missing key or a key without a clip all fail the
    // same comparison.
    for (const ItemAnimationKv& animation : counter->TriggerableAnimations)
        keys += animation.Key + (animation.Value() ? " " : "(missing) ");
    EXPECT_EQ(keys, "Shine Steam Sparkle Confetti ");
    // The lower-case name still finds the key "Shine", and the stored flag uses the key's own
    // spelling after the item id.
    counter->AnimateItem("shine");
    RunFrames(120); // the clip ends with the done event, which stores the played flag
    EXPECT_EQ(UserDataHandler::GetInt("Counter-Shine"), 1);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}
