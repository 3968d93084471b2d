#pragma once

#include "engine/platform/LocalAdNetwork.h"

#include <deque>
#include <map>
#include <memory>

namespace engine {

/// The local ad network driven by a script, for tests: each load or show of a format takes the
/// next queued plan of that format, and falls back to the settings when none is queued. By
/// default every answer comes at the next frame and succeeds (`AdSettings::Immediate`).
class FakeAdNetwork final : public LocalAdNetwork {
public:
    static std::shared_ptr<FakeAdNetwork> Create(AdSettings settings = AdSettings::Immediate());

    void QueueLoad(AdFormat format, AdLoadPlan plan);
    void QueueShow(AdFormat format, AdShowPlan plan);
    /// Shorthands: the next load of `format` finds no ad; the next show fails.
    void FailNextLoad(AdFormat format, AdError error = {AdErrorCode::NoFill, "No fill."});
    void FailNextShow(AdFormat format, AdError error = {AdErrorCode::Internal, "The ad failed to show."});
    /// Plans not used yet.
    std::size_t QueuedLoads(AdFormat format) const;
    std::size_t QueuedShows(AdFormat format) const;

protected:
    AdLoadPlan PlanLoad(AdFormat format) override;
    AdShowPlan PlanShow(AdFormat format) override;

private:
    explicit FakeAdNetwork(AdSettings value) : LocalAdNetwork(std::move(value)) {}

    std::map<AdFormat, std::deque<AdLoadPlan>> loads;
    std::map<AdFormat, std::deque<AdShowPlan>> shows;
};

} // namespace engine
