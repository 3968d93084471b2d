/*
 * Checks the "widgets" dump together with sections added to it from outside. A section is a name
 * plus a callback; the test adds one, tries names already in use, then makes the dump twice to see
 * key order, empty values and fresh data.
 */
#include "app/WidgetsScript.h"

#include "engine/runtime/Runtime.h"

#include "app/Dumps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

using nlohmann::ordered_json;

TEST(WidgetsScriptTest, AddedSectionsFollowTheBuiltInOnesAndNamesAreNotReused) {
    WidgetsScript::Install();
    int count = 2;
    // `count` is captured by reference, so it has to outlive any dump that runs this section.
    WidgetsScript::AddSection("extra", [&count] { return ordered_json{{"count", count}}; });
    // A name is refused whether an earlier call added it ("extra") or it is built in ("boosters",
    // "hearts").
    EXPECT_THROW(WidgetsScript::AddSection("extra", [] { return ordered_json(); }), std::logic_error);
    EXPECT_THROW(WidgetsScript::AddSection("boosters", [] { return ordered_json(); }), std::logic_error);
    EXPECT_THROW(WidgetsScript::AddSection("hearts", [] { return ordered_json(); }), std::logic_error);

    // No scene: every widget is missing, lists are empty.
    const ordered_json dump = Dumps::Make("widgets");
    std::vector<std::string> keys;
    for (const auto& [key, value] : dump.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"dump", "moves", "hearts", "scoreBar", "scoreCounter", "itemCounters",
                                              "levelGrid", "boosters", "extra"}));
    EXPECT_TRUE(dump["moves"].is_null());
    EXPECT_EQ(dump["hearts"], ordered_json::array());
    EXPECT_TRUE(dump["scoreBar"].is_null());
    EXPECT_EQ(dump["itemCounters"], ordered_json::array());
    EXPECT_TRUE(dump["levelGrid"].is_null());
    // Changing the variable after the first dump shows that the callback runs again for the next
    // one rather than its first result being kept.
    count = 3;
    EXPECT_EQ(Dumps::Make("widgets")["extra"]["count"], 3);
    engine::Runtime::Shutdown();
}
