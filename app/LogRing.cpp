/*
 * Collects log lines through a subscription held from construction to destruction; a capacity of 0
 * becomes 1, so that Add never pops an empty deque.
 */
#include "app/LogRing.h"

LogRing::LogRing(std::size_t ringCapacity) : capacity(ringCapacity == 0 ? 1 : ringCapacity) {
    token = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) { Add(type, text); });
}

LogRing::~LogRing() { engine::Log::Unsubscribe(token); }

void LogRing::Add(engine::LogType type, const std::string& text) {
    if (lines.size() == capacity) {
        lines.pop_front();
        ++dropped;
    }
    lines.push_back({type, text});
}
