#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Info, Warning, Error };

/// The engine's log: every line goes to standard error (unless muted) and to every
/// subscriber (the debug console, test sinks). Tests assert on the exact text.
class Log {
public:
    using Subscriber = std::function<void(LogType, const std::string&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogType type, std::string_view message);

    /// Returns a token for `Unsubscribe`. A subscriber that logs is not called again
    /// for its own line (no recursion). A subscriber's exception never leaves the write:
    /// it is reported as an error line to the other subscribers.
    static int Subscribe(Subscriber subscriber);
    static void Unsubscribe(int token);

    /// Stops copying lines to standard error (tests keep expected lines out of the output).
    static void SetEchoToStderr(bool echo);

    static const char* TypeName(LogType type);
};

/// Records every log line while alive (tests).
class LogRecorder {
public:
    struct Line {
        LogType type;
        std::string text;
    };

    explicit LogRecorder(bool muteStderr = true);
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<Line>& Lines() const { return lines; }
    bool Contains(std::string_view text) const;
    int Count(LogType type) const;
    void Clear() { lines.clear(); }

private:
    std::vector<Line> lines;
    int token;
    bool muted;
};

} // namespace engine
