/*
 * Checks how an item finds, loads, shows and replaces its option bundles, and how items are listed
 * and found. Tests write small bundles to a temporary streaming-assets folder, create an item, and
 * let its first frame load the saved option before they ask for others. Desktop loads finish
 * inside the call, while Android loads take frames and can overlap. Replaced objects go at the end
 * of a frame, so most checks run a frame before they count children.
 */
#include "story/Items/TaskItemUpgration.h"

#include "engine/data/AssetBundle.h"
#include "engine/platform/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Runtime.h"

#include "profile/UserData/UserDataHandler.h"
#include "story/Items/ItemOption.h"
#include "tests/story/ItemsFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using engine::PlatformKind;

TEST_F(ItemsTest, BundlePathsByPlatform) {
    struct Case {
        PlatformKind platform;
        std::string id;
        int option;
        std::string path; // below the streaming-assets folder; "" when refused
    };
    // The path is made of the platform, the item's quest (3, hence area3), the id in lower case,
    // and the option. An id that is empty or contains a path separator gives "", so an id cannot
    // lead out of its area folder.
    const Case cases[] = {
        {PlatformKind::Android, "Counter_A", 2, "android/areas/area3/counter_a/op2"},
        {PlatformKind::Desktop, "Counter_A", 0, "desktop/areas/area3/counter_a/op0"},
        {PlatformKind::Ios, "LAMP", 5, "ios/areas/area3/lamp/op5"},
        {PlatformKind::Desktop, "../Lamp", 1, ""},
        {PlatformKind::Desktop, "a/b", 1, ""},
        {PlatformKind::Desktop, "", 1, ""},
    };
    TaskItemUpgration& item = MakeItem("Counter", "", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        engine::Application::SetPlatform(c.platform);
        item.id = c.id;
        const std::string expected =
            c.path.empty() ? "" : (engine::StreamingAssets::streamingAssetsPath() / c.path).string();
        EXPECT_EQ(item.OptionTemplatePath(c.option), expected);
    }
    // One error for each of the three refused ids, and none for the valid ones.
    EXPECT_EQ(log.Count(engine::LogType::Error), 3);
}

TEST_F(ItemsTest, DesktopLoadPlacesTheOptionInsideTheCall) {
    WriteOption(1, "counter", 0);
    WriteOption(1, "counter", 5);
    TaskItemUpgration& item = MakeItem("CounterItem", "Counter", 1);
    item.ExtraOption = 3;
    RunFrames(1); // Start shows the saved option 0
    EXPECT_EQ(Children(item), "op0");

    item.SetOptionIndex(2);
    // ExtraOption is added before saving: 2 + 3 = 5. The key is built from the object's name,
    // CounterItem, and not from its id.
    EXPECT_EQ(UserDataHandler::GetInt("CounterItem_OPT"), 5);
    EXPECT_EQ(item.OptionIndex(), 5);
    EXPECT_EQ(Children(item), "op5"); // op0 is still there until the frame's destruction point
    EXPECT_EQ(item.gameObject().ChildCount(), 2u);
    RunFrames(1);
    ASSERT_EQ(item.gameObject().ChildCount(), 1u);
    engine::GameObject& shown = item.gameObject().GetChild(0);
    EXPECT_EQ(shown.transform().localPosition(), engine::Vector3(0.0f));
    EXPECT_EQ(shown.GetComponent<engine::SpriteRenderer>()->sprite, "op5");
    // op0's bundle was released with its object; op5's stays cached.
    EXPECT_EQ(item.OptionBundles.count("op0Counter"), 0u);
    EXPECT_EQ(item.OptionBundles.count("op5Counter"), 1u);

    // A preview adds the offset too and saves nothing.
    WriteOption(1, "counter", 4);
    item.Preview(1);
    // 1 + 3 = 4 is shown, while the saved option stays 5.
    EXPECT_EQ(Children(item), "op4");
    EXPECT_EQ(item.OptionIndex(), 5);
}

TEST_F(ItemsTest, SameOptionTwiceReusesTheBundleAndReplacesTheObject) {
    WriteOption(1, "counter", 2);
    TaskItemUpgration& item = MakeItem("CounterItem", "Counter", 1);
    engine::LogRecorder quiet; // Start finds no op0
    RunFrames(1);
    item.Preview(2);
    RunFrames(1);
    // Kept for its address alone, as the object is destroyed further down and must not be used
    // through this pointer.
    const engine::GameObject* first = &item.gameObject().GetChild(0);
    const auto bundle = item.OptionBundles.at("op2Counter");
    // Even with the file gone the cached bundle serves the second load.
    std::filesystem::remove_all(assets / "StreamingAssets");
    item.Preview(2);
    RunFrames(1);
    ASSERT_EQ(item.gameObject().ChildCount(), 1u);
    // The new object is created while the old one still exists, so the two addresses cannot
    // coincide.
    EXPECT_NE(&item.gameObject().GetChild(0), first);
    EXPECT_EQ(item.OptionBundles.at("op2Counter"), bundle);
    EXPECT_FALSE(bundle->IsUnloaded());
}

TEST_F(ItemsTest, MissingBrokenOrEmptyBundlesKeepTheChildren) {
    WriteOption(1, "counter", 1);
    assets.Write("StreamingAssets/desktop/areas/area1/counter/op2", "not json");
    assets.Write("StreamingAssets/desktop/areas/area1/counter/op3",
                 R"({"bundle": "op3", "assets": {"other": {"components": [{"type": "NoSuchType"}]}}})");
    assets.Write("StreamingAssets/desktop/areas/area1/counter/op4", R"({"bundle": "op4", "assets": {"other": {}}})");
    TaskItemUpgration& item = MakeItem("CounterItem", "Counter", 1);
    engine::LogRecorder quiet;
    // The first frame looks for option 0, which was not written. Its error goes to `quiet` and is
    // cleared before the cases are counted.
    RunFrames(1);
    // Puts op1 in place as the child that each failed load below has to leave alone.
    item.Preview(1);
    RunFrames(1);
    struct Case {
        int option;
        const char* logged;
    };
    // In order: no file, text that is not JSON, an unknown component type, and a readable bundle
    // whose asset has no components. The last one places nothing and logs nothing either.
    const Case cases[] = {{7, "File Does not Exist."}, {2, "op2"}, {3, "NoSuchType"}, {4, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        quiet.Clear();
        item.Preview(c.option);
        RunFrames(1);
        EXPECT_EQ(Children(item), "op1");
        if (c.logged) {
            ASSERT_EQ(quiet.Count(engine::LogType::Error), 1);
            EXPECT_NE(quiet.Lines()[0].text.find(c.logged), std::string::npos) << quiet.Lines()[0].text;
        } else {
            EXPECT_EQ(quiet.Count(engine::LogType::Error), 0);
        }
    }
    // An id that is not one path component is logged and counts as a missing file.
    quiet.Clear();
    item.id = "../counter";
    item.Preview(1);
    // The first error is for the refused id, the second for the missing file that its empty path
    // leads to.
    EXPECT_EQ(quiet.Count(engine::LogType::Error), 2);
    EXPECT_TRUE(quiet.Contains("File Does not Exist."));
    EXPECT_EQ(Children(item), "op1");
}

TEST_F(ItemsTest, AndroidLoadsLandAFrameLaterAndOnlyTheNewestPlaces) {
    engine::Application::SetPlatform(PlatformKind::Android);
    for (int option : {0, 1, 2})
        WriteOption(1, "counter", option, "android");
    TaskItemUpgration& item = MakeItem("CounterItem", "Counter", 1);
    RunFrames(1); // Start asks for op0
    // Unlike on desktop, the first frame only starts the request, so the item has no child yet.
    EXPECT_EQ(Children(item), "");
    RunFrames(2);
    EXPECT_EQ(Children(item), "op0");

    item.Preview(2);
    // Three frames cover the request, the placing of the new object and the removal of op0.
    RunFrames(3);
    EXPECT_EQ(Children(item), "op2");

    // Overlapping loads: op2 is cached and shows at once; op1 lands later and places nothing.
    item.Preview(1);
    item.Preview(2);
    EXPECT_EQ(Children(item), "op2");
    RunFrames(3);
    EXPECT_EQ(Children(item), "op2");
    EXPECT_EQ(item.gameObject().ChildCount(), 1u);
    EXPECT_EQ(item.OptionBundles.count("op1Counter"), 1u); // loaded and cached all the same

    // Two loads of one bundle share the request: one bundle, one object.
    item.Preview(1);
    item.Preview(1);
    RunFrames(3);
    EXPECT_EQ(Children(item), "op1");
    EXPECT_EQ(item.gameObject().ChildCount(), 1u);
    EXPECT_EQ(item.OptionBundles.count("op1Counter"), 1u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);

    // A failed request logs its error and shows nothing new.
    item.Preview(9);
    RunFrames(3);
    // The log was still free of errors two steps above, so this one belongs to option 9.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    EXPECT_EQ(Children(item), "op1");
}

TEST_F(ItemsTest, GenericItemLoadsEveryFileWithoutExtensionOnce) {
    const std::string folder = "StreamingAssets/desktop/areas/area2/plants/";
    assets.Write(folder + "Fern", OptionBundle("fern"));
    assets.Write(folder + "palm", OptionBundle("palm"));
    // Skipped because of its extension. If it were loaded, its text would cause an error and fail
    // the count at the end.
    assets.Write(folder + "notes.txt", "not a bundle");
    TaskItemUpgration& item = MakeItem("PlantsItem", "Plants", 2);
    item.GenericItems = true;
    // A child that did not come from a bundle; loading the folder adds to it and does not replace
    // it.
    engine::GameObject::Create("Keep", item.transform());
    RunFrames(1);
    EXPECT_EQ(Children(item), "Keep Fern palm");
    // A second refresh must not add Fern and palm again.
    item.ResfreshOptions(-1);
    RunFrames(1);
    EXPECT_EQ(Children(item), "Keep Fern palm");
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(ItemsTest, DestroyedItemsLeaveTheList) {
    engine::LogRecorder quiet;
    TaskItemUpgration& a = MakeItem("A", "a", 1);
    MakeItem("B", "b", 1);
    TaskItemUpgration& c = MakeItem("C", "a", 2);
    // Items are listed from creation; no frame has run yet.
    EXPECT_EQ(TaskItemUpgration::AllItemsInGame.size(), 3u);
    // Two items share the id "a", and the one created first is returned. Once it is destroyed, the
    // search moves on to the next.
    EXPECT_EQ(TaskItemUpgration::Find("a"), &a);
    engine::Destroy(a.gameObject());
    RunFrames(1);
    EXPECT_EQ(TaskItemUpgration::AllItemsInGame.size(), 2u);
    EXPECT_EQ(TaskItemUpgration::Find("a"), &c);
    // Ids are compared with their case: an item with id "a" is still listed, but "A" finds
    // nothing.
    EXPECT_EQ(TaskItemUpgration::Find("A"), nullptr);
    TaskItemUpgration::ClearAllItems();
    EXPECT_TRUE(TaskItemUpgration::Snapshot().empty());
}
