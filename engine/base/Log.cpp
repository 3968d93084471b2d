#include "engine/base/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Subscriber>> subscribers;
    int nextToken = 1;
    bool echo = true;
    int muteDepth = 0;
    bool writing = false;
};

LogState& State() {
    static LogState state;
    return state;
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
    std::string line(message);
    if (s.echo && s.muteDepth == 0)
        std::fprintf(stderr, "[%s] %s\n", TypeName(type), line.c_str());
    if (s.writing)
        return; // a subscriber logged: do not feed its own line back to it
    s.writing = true;
    auto snapshot = s.subscribers;
    for (auto& entry : snapshot)
        entry.second(type, line);
    s.writing = false;
}

int Log::Subscribe(Subscriber subscriber) {
    LogState& s = State();
    s.subscribers.emplace_back(s.nextToken, std::move(subscriber));
    return s.nextToken++;
}

void Log::Unsubscribe(int token) {
    auto& subs = State().subscribers;
    for (auto it = subs.begin(); it != subs.end(); ++it)
        if (it->first == token) {
            subs.erase(it);
            return;
        }
}

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

LogRecorder::LogRecorder(bool muteStderr) : muted(muteStderr) {
    if (muted)
        ++State().muteDepth;
    token = Log::Subscribe([this](LogType type, const std::string& text) { lines.push_back({type, text}); });
}

LogRecorder::~LogRecorder() {
    Log::Unsubscribe(token);
    if (muted)
        --State().muteDepth;
}

bool LogRecorder::Contains(std::string_view text) const {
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
