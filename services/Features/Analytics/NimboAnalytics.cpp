/*
 * Records reported events in one process-wide store, whichever scene object exists. Each event
 * form builds a record holding just the parts it was given and passes it to a shared routine that
 * appends, counts and trims. The readers work on that same store, and clearing resets both the
 * records and the count.
 */
#include "services/Features/Analytics/NimboAnalytics.h"

#include <utility>

ENGINE_REGISTER(NimboAnalytics) {}

namespace {

struct RecordStore {
    std::deque<NimboAnalytics::Record> records;
    std::size_t total = 0;
};

// Built on first use, so events can be reported before any facade object is constructed.
RecordStore& store() {
    static RecordStore instance;
    return instance;
}

} // namespace

// A newer instance takes over the static reference from an older one.
NimboAnalytics::NimboAnalytics() { main = engine::Ref<NimboAnalytics>::FromHandle(GetHandle()); }

void NimboAnalytics::Keep(Record record) {
    RecordStore& s = store();
    s.records.push_back(std::move(record));
    ++s.total;
    // The count is not reduced by trimming: the 4097th event drops the oldest record and leaves
    // the total at 4097.
    while (s.records.size() > kRecordLimit)
        s.records.pop_front();
}

void NimboAnalytics::Event(std::string_view eventName) { Keep(Record{std::string(eventName), {}, {}, {}}); }

void NimboAnalytics::Event(std::string_view eventName, double sum) {
    Keep(Record{std::string(eventName), sum, {}, {}});
}

void NimboAnalytics::Event(std::string_view eventName, const IAnalyticsIntegration::Segmentation& segmentation) {
    Keep(Record{std::string(eventName), {}, {}, segmentation});
}

void NimboAnalytics::Event(std::string_view eventName, const std::vector<std::string>& keys) {
    Keep(Record{std::string(eventName), {}, keys, {}});
}

void NimboAnalytics::Event(std::string_view eventName, double sum, const std::vector<std::string>& keys) {
    Keep(Record{std::string(eventName), sum, keys, {}});
}

void NimboAnalytics::Log(std::string_view /*condition*/, std::string_view /*stackTrace*/, engine::LogType /*type*/) {}

// Returns the live container, so later events and ClearRecorded change what the caller sees;
// RecordedNamed returns copies instead.
const std::deque<NimboAnalytics::Record>& NimboAnalytics::Recorded() { return store().records; }

std::size_t NimboAnalytics::RecordedTotal() { return store().total; }

std::vector<NimboAnalytics::Record> NimboAnalytics::RecordedNamed(std::string_view eventName) {
    std::vector<Record> result;
    for (const Record& record : store().records)
        if (record.name == eventName)
            result.push_back(record);
    return result;
}

void NimboAnalytics::ClearRecorded() {
    RecordStore& s = store();
    s.records.clear();
    s.total = 0;
}
