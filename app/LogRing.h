#pragma once

#include "engine/base/Log.h"

#include <cstddef>
#include <deque>
#include <string>

/// Keeps the most recent log lines for `dump log`. Subscribes to the engine's log while alive.
class LogRing {
public:
    struct Line {
        engine::LogType type;
        std::string text;
    };

    explicit LogRing(std::size_t capacity = 200);
    ~LogRing();
    LogRing(const LogRing&) = delete;
    LogRing& operator=(const LogRing&) = delete;

    /// Oldest first.
    const std::deque<Line>& Lines() const { return lines; }
    /// Lines that fell out of the ring.
    std::size_t Dropped() const { return dropped; }
    std::size_t Capacity() const { return capacity; }

private:
    void Add(engine::LogType type, const std::string& text);

    std::deque<Line> lines;
    std::size_t capacity;
    std::size_t dropped = 0;
    int token;
};
