#include "engine/platform/ServiceDispatcher.h"

#include "engine/base/Log.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

#include <cmath>
#include <exception>
#include <map>
#include <unordered_map>
#include <utility>

namespace engine {
namespace {

// Clock readings are sums of frame steps; a little slack keeps an answer due in exactly
// n steps from slipping to step n + 1 through rounding.
constexpr double kDueSlack = 1e-9;

struct Item {
    ServiceDispatcher::Answer answer;
    std::string what;
    int postedInFrame = 0;
};

using Key = std::pair<double, ServiceDispatcher::Ticket>; // due time, then posting order

struct DispatcherState {
    std::map<Key, Item> queue;
    std::unordered_map<ServiceDispatcher::Ticket, double> dueOf;
    ServiceDispatcher::Ticket nextTicket = 1;
    bool installed = false;
    bool delivering = false;
};

DispatcherState& S() {
    static DispatcherState state;
    return state;
}

double Now() { return Time::GetClock().RealSeconds(); }

} // namespace

double ServiceDispatcher::ClampDelay(double seconds) {
    if (std::isnan(seconds) || seconds < 0.0)
        return 0.0;
    return seconds > kMaxDelaySeconds ? kMaxDelaySeconds : seconds;
}

void ServiceDispatcher::Install() {
    DispatcherState& s = S();
    if (s.installed)
        return;
    s.installed = true;
    Runtime::AddPhaseHook(FramePhase::PlatformEvents, &ServiceDispatcher::DeliverDue);
}

ServiceDispatcher::Ticket ServiceDispatcher::Post(double delaySeconds, Answer answer, std::string what) {
    if (!answer)
        return 0;
    Install();
    DispatcherState& s = S();
    const Ticket ticket = s.nextTicket++;
    const double due = Now() + ClampDelay(delaySeconds);
    s.queue.emplace(Key{due, ticket}, Item{std::move(answer), std::move(what), Time::frameCount()});
    s.dueOf.emplace(ticket, due);
    return ticket;
}

bool ServiceDispatcher::Cancel(Ticket ticket) {
    DispatcherState& s = S();
    const auto it = s.dueOf.find(ticket);
    if (it == s.dueOf.end())
        return false;
    s.queue.erase(Key{it->second, ticket});
    s.dueOf.erase(it);
    return true;
}

void ServiceDispatcher::DeliverDue() {
    DispatcherState& s = S();
    if (s.delivering)
        return; // never nested: an answer that steps the runtime must not re-enter the queue
    s.delivering = true;
    const double now = Now() + kDueSlack;
    const int frame = Time::frameCount();
    // One item at a time, looked up afresh: an answer may post, cancel or clear.
    Key last{-1.0, 0};
    for (;;) {
        auto it = s.queue.upper_bound(last);
        while (it != s.queue.end() && it->first.first <= now && it->second.postedInFrame >= frame)
            ++it; // posted in this frame: waits for the next one
        if (it == s.queue.end() || it->first.first > now)
            break;
        last = it->first;
        Item item = std::move(it->second);
        s.dueOf.erase(it->first.second);
        s.queue.erase(it);
        try {
            item.answer();
        } catch (const std::exception& e) {
            Log::Error("services: the answer '" + item.what + "' failed: " + e.what());
        } catch (...) {
            Log::Error("services: the answer '" + item.what + "' failed with an unknown exception");
        }
    }
    s.delivering = false;
}

bool ServiceDispatcher::IsDelivering() { return S().delivering; }

std::size_t ServiceDispatcher::PendingCount() { return S().queue.size(); }

std::vector<ServiceDispatcher::Pending> ServiceDispatcher::PendingAnswers() {
    const double now = Now();
    std::vector<Pending> list;
    for (const auto& [key, item] : S().queue)
        list.push_back({key.second, item.what, key.first > now ? key.first - now : 0.0, item.postedInFrame});
    return list;
}

void ServiceDispatcher::Clear() {
    S().queue.clear();
    S().dueOf.clear();
}

} // namespace engine
