/*
 * Checks the static analytics facade through the record it keeps in memory. Each Event form adds
 * one entry with a name and, where given, a sum, a key list or a segmentation, and the dump turns
 * the same entries into JSON. The record is static and bounded, and the tests count from zero
 * without clearing it first, so it has to be empty when each of them starts. The last test covers
 * the component side, where a static reference follows the newest object.
 */
#include "services/Features/Analytics/NimboAnalytics.h"

#include "engine/EngineFixture.h"
#include "engine/runtime/GameObject.h"

#include "services/Features/Analytics/AnalyticsDump.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using NimboAnalyticsTest = EngineTest;

TEST_F(NimboAnalyticsTest, EveryFormIsRecordedAsCalledAndSentNowhere) {
    const std::string page = "LevelList";
    NimboAnalytics::Event("Rewarded Ad Request");
    NimboAnalytics::Event("Show Page", "Page Name:" + page);
    // Keys passed as separate arguments and keys passed as a list end up in the same vector, in
    // the order given.
    NimboAnalytics::Event("Purchase", "PurchaseID:coins_1", std::string("Price:100"));
    NimboAnalytics::Event("Item Count Changed", 5, {"ItemID:coin", "Balance:5", "Total:12"});
    NimboAnalytics::Event("Bonus", 2.5);
    NimboAnalytics::Event("Segmented", IAnalyticsIntegration::Segmentation{{"Result", "Yes"}});
    NimboAnalytics::Event("No Keys", std::vector<std::string>{});
    // A log line is not an event, so these eight calls leave seven entries.
    NimboAnalytics::Log("condition", "trace", engine::LogType::Error);

    const auto& recorded = NimboAnalytics::Recorded();
    ASSERT_EQ(recorded.size(), 7u);
    EXPECT_EQ(recorded[0].name, "Rewarded Ad Request");
    EXPECT_TRUE(recorded[0].keys.empty());
    EXPECT_FALSE(recorded[0].sum.has_value());
    EXPECT_EQ(recorded[1].keys, (std::vector<std::string>{"Page Name:LevelList"}));
    EXPECT_EQ(recorded[2].keys, (std::vector<std::string>{"PurchaseID:coins_1", "Price:100"}));
    // The call passed the integer 5; the record holds it as a floating-point sum.
    EXPECT_EQ(recorded[3].sum, 5.0);
    EXPECT_EQ(recorded[3].keys.size(), 3u);
    EXPECT_EQ(recorded[4].sum, 2.5);
    EXPECT_EQ(recorded[5].segmentation->at("Result"), "Yes");
    // An empty key list is still recorded, and looks the same as an event sent without keys.
    EXPECT_TRUE(recorded[6].keys.empty());
    EXPECT_EQ(NimboAnalytics::RecordedNamed("Show Page").size(), 1u);
    EXPECT_TRUE(log.Lines().empty()) << "the facade reports nothing anywhere";
}

TEST_F(NimboAnalyticsTest, TheRecordKeepsTheNewestEvents) {
    // Writes indexes 0 to kRecordLimit + 2, three more than fit, so 0, 1 and 2 are pushed out and
    // 3 becomes the oldest.
    for (std::size_t i = 0; i < NimboAnalytics::kRecordLimit + 3; ++i)
        NimboAnalytics::Event("Tick", "Index:" + std::to_string(i));
    EXPECT_EQ(NimboAnalytics::Recorded().size(), NimboAnalytics::kRecordLimit);
    EXPECT_EQ(NimboAnalytics::Recorded().front().keys[0], "Index:3");
    // The total also counts the entries that were pushed out, and clearing resets it together with
    // the record.
    EXPECT_EQ(NimboAnalytics::RecordedTotal(), NimboAnalytics::kRecordLimit + 3);
    NimboAnalytics::ClearRecorded();
    EXPECT_TRUE(NimboAnalytics::Recorded().empty());
    EXPECT_EQ(NimboAnalytics::RecordedTotal(), 0u);
}

TEST_F(NimboAnalyticsTest, TheDumpListsTheEventsOldestFirst) {
    NimboAnalytics::Event("Show Page", "Page Name:Pause");
    NimboAnalytics::Event("Item Count Changed", -1, {"ItemID:life"});
    NimboAnalytics::Event("Rate It", IAnalyticsIntegration::Segmentation{{"Result", "Later"}});
    // The text is compared exactly, so field order counts. Fields an event lacks are left out, and
    // the integer -1 prints as -1.0 because sums are floating point.
    EXPECT_EQ(DumpAnalytics().dump(), R"({"total":3,"events":[{"name":"Show Page","items":["Page Name:Pause"]},)"
                                      R"({"name":"Item Count Changed","sum":-1.0,"items":["ItemID:life"]},)"
                                      R"({"name":"Rate It","segmentation":{"Result":"Later"}}]})");
}

TEST_F(NimboAnalyticsTest, MainIsTheLastFacadeObject) {
    EXPECT_FALSE(NimboAnalytics::main.IsValid());
    engine::GameObject::Create("A").AddComponent<NimboAnalytics>();
    NimboAnalytics& second = engine::GameObject::Create("B").AddComponent<NimboAnalytics>();
    // The first object still exists, yet the reference has moved on to the second.
    EXPECT_EQ(NimboAnalytics::main.Get(), &second);
    // This log is a field of the component, not the fixture's log used in the tests above.
    EXPECT_TRUE(second.log);
    EXPECT_TRUE(second.integrations.empty());
    EXPECT_TRUE(second.parameters.empty());
}

} // namespace
