/*
 * Checks that an exception from one log subscriber does not reach the code that logs, and is
 * passed on as a log line to the other subscribers.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

TEST(LogTest, AThrowingSubscriberIsReportedAndTheOthersKeepHearing) {
    LogRecorder recorder;
    int broken = 0;
    const int token = Log::Subscribe([&broken](LogType, const std::string&) {
        ++broken;
        throw std::runtime_error("sink broke");
    });
    EXPECT_NO_THROW(Log::Error("first"));
    EXPECT_NO_THROW(Log::Info("second"));
    // The lambda holds a reference to the local counter, so it must be unsubscribed before the
    // test returns, or later log calls would use a dangling reference.
    Log::Unsubscribe(token);
    std::vector<std::string> texts;
    for (const LogRecorder::Line& l : recorder.Lines())
        texts.push_back(l.text);
    // The failure reaches the other subscribers; the failed one is not fed its own report.
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "Exception in a log subscriber: sink broke", "second",
                                               "Exception in a log subscriber: sink broke"}));
    EXPECT_EQ(broken, 2);
}
