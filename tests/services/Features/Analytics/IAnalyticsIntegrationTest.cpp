/*
 * Checks how the analytics interface reduces its richer event forms to the two that a back end
 * overrides. Key lists written as "name:value" are first converted to a map, and a list that
 * cannot be converted still reaches the back end, with an empty map. The recording class notes
 * what arrives in each form, and its using-declaration keeps the inherited overloads callable,
 * since overriding Event would otherwise hide them.
 */
#include "services/Features/Analytics/IAnalyticsIntegration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A back end that overrides only the plain and the segmented forms.
class RecordingIntegration : public IAnalyticsIntegration {
public:
    using IAnalyticsIntegration::Event;

    std::string GetName() const override { return "RecordingIntegration"; }
    void Event(std::string_view eventName) override { plain.emplace_back(eventName); }
    void Event(std::string_view eventName, const Segmentation& segmentation) override {
        segmented.emplace_back(std::string(eventName), segmentation);
        // Handing the call on to the base matters here: the test expects names sent with
        // segmentation to show up in the plain list too.
        IAnalyticsIntegration::Event(eventName, segmentation);
    }

    std::vector<std::string> plain;
    std::vector<std::pair<std::string, Segmentation>> segmented;
};

TEST(IAnalyticsIntegrationTest, KeysToSementation) {
    using S = IAnalyticsIntegration::Segmentation;
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        // An unset value means the whole list was refused, which differs from the empty map that
        // an empty list converts to.
        std::optional<S> expected;
    };
    // "Time:12:30" is cut at both colons, giving Time = 12 and dropping the 30. One bad or
    // repeated entry refuses the whole list, including the good pairs before it.
    const Case cases[] = {
        {"pairs", {"ItemID:coin", "Total:5"}, S{{"ItemID", "coin"}, {"Total", "5"}}},
        {"none", {}, S{}},
        {"empty parts", {":", "Key:"}, S{{"", ""}, {"Key", ""}}},
        {"the second part ends at the next colon", {"Time:12:30"}, S{{"Time", "12"}}},
        {"no colon", {"ItemID:coin", "Total"}, std::nullopt},
        {"a repeated key", {"ItemID:coin", "ItemID:life"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IAnalyticsIntegration::KeysToSementation(c.keys), c.expected);
    }
}

TEST(IAnalyticsIntegrationTest, EveryFormReachesTheBackEndThroughTheBase) {
    RecordingIntegration backEnd;
    backEnd.Event("Sum", 3.0);
    backEnd.Event("Keys", std::vector<std::string>{"ItemID:coin"});
    backEnd.Event("Both", 1.0, std::vector<std::string>{"Result:Yes"});
    backEnd.Event("Bad", std::vector<std::string>{"no colon"});

    EXPECT_EQ(backEnd.plain, (std::vector<std::string>{"Sum", "Keys", "Both", "Bad"}));
    // "Sum" carries no keys and skips the segmented form, so indexes 0 to 2 are "Keys", "Both" and
    // "Bad".
    ASSERT_EQ(backEnd.segmented.size(), 3u);
    EXPECT_EQ(backEnd.segmented[0].second.at("ItemID"), "coin");
    EXPECT_EQ(backEnd.segmented[1].second.at("Result"), "Yes");
    EXPECT_TRUE(backEnd.segmented[2].second.empty()) << "keys that do not convert give no segmentation";
}

TEST(IAnalyticsIntegrationTest, NoBackEndExistsInTheGame) {
    EXPECT_EQ(IAnalyticsIntegration::allTypes().Size(), 0u);
    RecordingIntegration backEnd;
    const IAnalyticsIntegration::Parameters saved = backEnd.Serialize();
    EXPECT_EQ(saved.typeName, "RecordingIntegration");
    // Saving writes the type name of an unregistered class without trouble, but reading it back
    // finds no such type and gives null.
    EXPECT_EQ(IAnalyticsIntegration::Deserialize(saved), nullptr);
}

} // namespace
