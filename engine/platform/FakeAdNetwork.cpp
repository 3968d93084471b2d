/*
 * Puts scripted plans in front of the settings of the local ad network. Plans wait in one
 * first-in, first-out queue per format, with loads and shows apart, and the base class draws from
 * them through the two overridden Plan methods.
 */
#include "engine/platform/FakeAdNetwork.h"

namespace engine {

// The constructor is private, so std::make_shared cannot reach it.
std::shared_ptr<FakeAdNetwork> FakeAdNetwork::Create(AdSettings settings) {
    return std::shared_ptr<FakeAdNetwork>(new FakeAdNetwork(std::move(settings)));
}

void FakeAdNetwork::QueueLoad(AdFormat format, AdLoadPlan plan) { loads[format].push_back(std::move(plan)); }

void FakeAdNetwork::QueueShow(AdFormat format, AdShowPlan plan) { shows[format].push_back(std::move(plan)); }

void FakeAdNetwork::FailNextLoad(AdFormat format, AdError error) {
    // Starts from the settings' plan so that the failure keeps their delay. It joins the end of
    // the queue, so plans queued earlier are used first.
    AdLoadPlan plan = Settings().For(format).load;
    plan.fill = false;
    plan.error = std::move(error);
    QueueLoad(format, std::move(plan));
}

void FakeAdNetwork::FailNextShow(AdFormat format, AdError error) {
    AdShowPlan plan = Settings().For(format).show;
    plan.fail = true;
    plan.error = std::move(error);
    QueueShow(format, std::move(plan));
}

std::size_t FakeAdNetwork::QueuedLoads(AdFormat format) const {
    const auto it = loads.find(format);
    return it == loads.end() ? 0 : it->second.size();
}

std::size_t FakeAdNetwork::QueuedShows(AdFormat format) const {
    const auto it = shows.find(format);
    return it == shows.end() ? 0 : it->second.size();
}

AdLoadPlan FakeAdNetwork::PlanLoad(AdFormat format) {
    auto& queue = loads[format];
    if (queue.empty())
        return LocalAdNetwork::PlanLoad(format);
    // Each queued plan serves one request; after the last one the settings apply again.
    AdLoadPlan plan = std::move(queue.front());
    queue.pop_front();
    return plan;
}

AdShowPlan FakeAdNetwork::PlanShow(AdFormat format) {
    auto& queue = shows[format];
    if (queue.empty())
        return LocalAdNetwork::PlanShow(format);
    AdShowPlan plan = std::move(queue.front());
    queue.pop_front();
    return plan;
}

} // namespace engine
