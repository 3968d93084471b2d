/*
 * Copies the in-memory event record into ordered JSON, which keeps fields in insertion order, so
 * the output layout follows the order of the assignments.
 */
#include "services/Features/Analytics/AnalyticsDump.h"

#include "services/Features/Analytics/NimboAnalytics.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json DumpAnalytics() {
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const NimboAnalytics::Record& record : NimboAnalytics::Recorded()) {
        nlohmann::ordered_json entry;
        entry["name"] = record.name;
        if (record.sum)
            entry["sum"] = *record.sum;
        if (!record.keys.empty())
            entry["items"] = record.keys;
        // Tests presence, not content: an empty map is still written as {}, while an empty item
        // list is left out.
        if (record.segmentation) {
            nlohmann::ordered_json map = nlohmann::ordered_json::object();
            for (const auto& [key, value] : *record.segmentation)
                map[key] = value;
            entry["segmentation"] = std::move(map);
        }
        events.push_back(std::move(entry));
    }
    nlohmann::ordered_json dump;
    // May exceed the array's length: after 5000 events it is 5000 beside 4096 entries.
    dump["total"] = NimboAnalytics::RecordedTotal();
    dump["events"] = std::move(events);
    return dump;
}
