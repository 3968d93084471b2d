#pragma once

#include "engine/base/Log.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include "services/Features/Analytics/IAnalyticsIntegration.h"

#include <concepts>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The analytics facade. Game code reports what the player does as named events with
/// optional items "key:value". No back end exists: nothing leaves the game. Every event is
/// kept in a bounded in-memory record (the newest `kRecordLimit`), which tests and the
/// automation driver read.
///
/// It is a per-scene manager with a static `main` (the most recently constructed), like the
/// kit's singletons; the event operations are static and need no instance.
class NimboAnalytics : public engine::Behaviour {
    ENGINE_OBJECT(NimboAnalytics, engine::Behaviour)

public:
    /// One reported event, as it was called.
    struct Record {
        std::string name;
        std::optional<double> sum;
        std::vector<std::string> keys;                                   // items "key:value"
        std::optional<IAnalyticsIntegration::Segmentation> segmentation; // the map form
    };

    static constexpr std::size_t kRecordLimit = 4096;

    NimboAnalytics();

    /// The most recently constructed facade object; null when none or it is gone.
    inline static engine::Ref<NimboAnalytics> main;

    bool log = true;
    std::vector<std::shared_ptr<IAnalyticsIntegration>> integrations; // back ends; none in this game
    std::vector<IAnalyticsIntegration::Parameters> parameters;        // their saved settings

    static void Event(std::string_view eventName);
    /// `NimboAnalytics::Event("Show Page", "Page Name:" + name)`.
    template <class... Items>
    requires(sizeof...(Items) > 0 && (std::convertible_to<const Items&, std::string_view> &&
                                      ...)) static void Event(std::string_view eventName, const Items&... items) {
        Event(eventName, std::vector<std::string>{std::string(std::string_view(items))...});
    }
    static void Event(std::string_view eventName, double sum);
    static void Event(std::string_view eventName, const IAnalyticsIntegration::Segmentation& segmentation);
    static void Event(std::string_view eventName, const std::vector<std::string>& keys);
    static void Event(std::string_view eventName, double sum, const std::vector<std::string>& keys);
    /// The log-message hook; does nothing.
    static void Log(std::string_view condition, std::string_view stackTrace, engine::LogType type);

    /// The events reported so far, oldest first (at most `kRecordLimit`).
    static const std::deque<Record>& Recorded();
    /// Every event reported in the run, including those dropped from the record.
    static std::size_t RecordedTotal();
    /// The recorded events named `eventName`.
    static std::vector<Record> RecordedNamed(std::string_view eventName);
    static void ClearRecorded();

private:
    static void Keep(Record record);
};
