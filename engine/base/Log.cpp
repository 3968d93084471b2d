/*
 * Sends each log line to standard error and to registered callbacks, all working on one shared
 * state. A write takes a copy of the subscriber list, then works through a queue that starts with
 * the line and grows by an error line for each callback that throws. While it runs, a flag makes
 * lines logged from inside a callback go to the echo only. LogRecorder is a subscriber for as long
 * as it lives and can mute the echo meanwhile. The state has no lock, so calls must not overlap
 * between threads.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Subscriber>> subscribers;
    int nextToken = 1;
    bool echo = true;
    // A count rather than a flag, so that with nested recorders the echo returns only when the
    // last muting one is gone.
    int muteDepth = 0;
    bool writing = false;
};

LogState& State() {
    // Built on first use, so logging works even during the initialisation of other static objects.
    static LogState state;
    return state;
}

void Echo(LogType type, std::string_view line) {
    const LogState& s = State();
    // The explicit length is needed because a string_view need not end in a null character.
    if (s.echo && s.muteDepth == 0)
        std::fprintf(stderr, "[%s] %.*s\n", Log::TypeName(type), static_cast<int>(line.size()), line.data());
}

} // namespace

const char* Log::TypeName(LogType type) {
    switch (type) {
    case LogType::Info:
        return "info";
    case LogType::Warning:
        return "warning";
    case LogType::Error:
        return "error";
    }
    return "info";
}

void Log::Info(std::string_view message) { Write(LogType::Info, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }

void Log::Write(LogType type, std::string_view message) {
    LogState& s = State();
    if (s.writing) {
        // A subscriber logged: echo it, but do not feed its own line back to the subscribers.
        Echo(type, message);
        return;
    }
    s.writing = true;
    // Lines are written from the engine's boundaries, inside their catch blocks, so a
    // subscriber's exception must not leave here: it is reported as an error line to the
    // other subscribers, and the failed one is skipped for the rest of this write.
    std::vector<std::pair<LogType, std::string>> lines{{type, std::string(message)}};
    std::vector<int> failed;
    // Callbacks may subscribe or unsubscribe during the loop, which would invalidate iterators
    // into the live list. Such changes take effect from the next write.
    const auto snapshot = s.subscribers;
    // Indexed because the body appends to lines. If the second of three subscribers throws, the
    // first and third get the original line and then the error line. A failed subscriber is not
    // called again, so the queue stops growing.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Echo(lines[i].first, lines[i].second);
        for (const auto& entry : snapshot) {
            if (std::find(failed.begin(), failed.end(), entry.first) != failed.end())
                continue;
            try {
                entry.second(lines[i].first, lines[i].second);
            } catch (const std::exception& e) {
                failed.push_back(entry.first);
                lines.emplace_back(LogType::Error, std::string("Exception in a log subscriber: ") + e.what());
            } catch (...) {
                failed.push_back(entry.first);
                lines.emplace_back(LogType::Error, "Unknown exception in a log subscriber");
            }
        }
    }
    s.writing = false;
}

int Log::Subscribe(Subscriber subscriber) {
    LogState& s = State();
    s.subscribers.emplace_back(s.nextToken, std::move(subscriber));
    // Tokens count up from 1 and are not handed out again, so an old token cannot remove a newer
    // subscriber.
    return s.nextToken++;
}

void Log::Unsubscribe(int token) {
    auto& subs = State().subscribers;
    for (auto it = subs.begin(); it != subs.end(); ++it)
        if (it->first == token) {
            // The erase invalidates the iterator, so the loop must end here. An unknown token
            // changes nothing.
            subs.erase(it);
            return;
        }
}

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

LogRecorder::LogRecorder(bool muteStderr) : muted(muteStderr) {
    if (muted)
        ++State().muteDepth;
    // The callback holds this recorder's address, so the recorder must stay in place and
    // unsubscribe before it dies.
    token = Log::Subscribe([this](LogType type, const std::string& text) { lines.push_back({type, text}); });
}

LogRecorder::~LogRecorder() {
    Log::Unsubscribe(token);
    if (muted)
        --State().muteDepth;
}

bool LogRecorder::Contains(std::string_view text) const {
    // The text must lie within a single line; a match across two lines is not found.
    for (const Line& l : lines)
        if (l.text.find(text) != std::string::npos)
            return true;
    return false;
}

int LogRecorder::Count(LogType type) const {
    int n = 0;
    for (const Line& l : lines)
        n += l.type == type ? 1 : 0;
    return n;
}

} // namespace engine
