/*
 * Tests the TrueTime clock and the tasks scheduled on it. The time stays unknown until SetTime is
 * called; tasks scheduled earlier wait and start at that moment, later ones start at once. A
 * TrueTime component then advances the time with each frame and runs the calls that have come due.
 * Probe tasks write to a shared journal, which lets the tests check the order and number of starts
 * and calls. The network query is tested apart from this, over a fake transport.
 */
#include "profile/Timing/TrueTime.h"

#include "engine/platform/NetworkTime.h"
#include "engine/platform/UdpTransport.h"

#include "profile/ProfileFixture.h"
#include "profile/Timing/ScheduledTask.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what the clock does with it.
class Probe : public ScheduledTask {
public:
    explicit Probe(std::string id, std::vector<std::string>* journal) : ScheduledTask(std::move(id)), log(journal) {}

    // Asks for one call a second after the start. The callback captures this, so the probe has to
    // live until the call has run; the clock's task list holds a shared pointer to it meanwhile.
    std::optional<NextCall> OnStart(engine::DateTime time) override {
        log->push_back(uniqueID + " start " + std::to_string(time.Ticks()));
        return NextCall{time.AddSeconds(1), [this] { log->push_back(uniqueID + " call"); }};
    }

    // Not owned: it points at the test's journal, which has to outlive the probe.
    std::vector<std::string>* log;
};

class TrueTimeTest : public ProfileTest {
protected:
    // Only tests that need the zone recorded or the time to advance add this component; without it
    // the time stays where SetTime put it.
    TrueTime& AddClock() { return engine::GameObject::Create("Clock").AddComponent<TrueTime>(); }

    std::vector<std::string> journal;
};

TEST_F(TrueTimeTest, TimeIsUnknownAndNothingAsksTheNetwork) {
    auto network = std::make_shared<engine::FakeUdpTransport>();
    TrueTime::SetTransport(network);
    AddClock();
    // Leaves 45 seconds of game time for a query to be sent on the clock's own initiative; none
    // may be.
    RunFor(45.0f);
    EXPECT_FALSE(TrueTime::IsKnown());
    EXPECT_TRUE(network->Sent().empty());
    // The zone is available even though the time is not.
    EXPECT_EQ(TrueTime::Zone(), engine::TimeSpan(kZone));
    // Caught by hand instead of with EXPECT_THROW, because the exact message is compared too.
    try {
        TrueTime::NowLocal();
        ADD_FAILURE() << "no failure";
    } catch (const TrueTime::UnknownTime& e) {
        EXPECT_STREQ(e.what(), "Current time is unknow. NTP servers are not avaliable.");
    }
    EXPECT_THROW(TrueTime::Now(), TrueTime::UnknownTime);
}

TEST_F(TrueTimeTest, TasksWaitForTheTimeThenStartAndReplaceTheirNamesake) {
    auto first = std::make_shared<Probe>("A", &journal);
    auto second = std::make_shared<Probe>("A", &journal);
    TrueTime::Schedule(first);
    TrueTime::Schedule(std::make_shared<Probe>("B", &journal));
    TrueTime::Schedule(second);
    // Three tasks were scheduled but two wait, since the second "A" pushed out the first.
    EXPECT_EQ(TrueTime::WaitingCount(), 2u);
    EXPECT_TRUE(journal.empty());

    const engine::DateTime start(kWallStart, engine::DateTimeKind::Utc);
    TrueTime::SetTime(start);
    EXPECT_EQ(TrueTime::WaitingCount(), 0u);
    // B starts before A: the replacement took its place at the end of the queue, not that of the
    // task it replaced.
    EXPECT_EQ(journal, (std::vector<std::string>{"B start 638448912000000000", "A start 638448912000000000"}));
    ASSERT_EQ(TrueTime::Tasks().size(), 2u);
    EXPECT_EQ(TrueTime::Tasks()[1], second);

    auto third = std::make_shared<Probe>("A", &journal); // the time known: replaces its namesake at once
    TrueTime::Schedule(third);
    ASSERT_EQ(TrueTime::Tasks().size(), 2u);
    EXPECT_EQ(TrueTime::Tasks()[1], third);
    EXPECT_EQ(TrueTime::NowLocal(), start + engine::TimeSpan(TrueTime::Zone()));
}

TEST_F(TrueTimeTest, TheTickAdvancesTheTimeAndRunsDueCallsOnce) {
    AddClock();
    TrueTime::SetTime(engine::DateTime(kWallStart, engine::DateTimeKind::Utc));
    TrueTime::Schedule(std::make_shared<Probe>("A", &journal));
    // After half a second only the start is in the journal, as the call is due at one second.
    RunFor(0.5f);
    EXPECT_EQ(journal.size(), 1u);
    RunFor(1.0f);
    EXPECT_EQ(journal.back(), "A call");
    // Its call taken, the task has none: it drops out at the following ticks.
    RunFrames(3);
    EXPECT_TRUE(TrueTime::Tasks().empty());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A call"), 1);
    const double elapsed = (TrueTime::Now() - engine::DateTime(kWallStart)).TotalSeconds();
    // 0.5 s and 1 s of running plus three frames of 1/60 s make 1.55 s.
    EXPECT_NEAR(elapsed, 1.5 + 3.0 / 60.0, 0.002); // the unscaled time of every frame run
}

TEST_F(TrueTimeTest, AFailingCallIsLoggedAndTheClockGoesOn) {
    AddClock();
    TrueTime::SetTime(engine::DateTime(kWallStart));
    auto failing = std::make_shared<Probe>("F", &journal);
    auto other = std::make_shared<Probe>("O", &journal);
    TrueTime::Schedule(failing);
    TrueTime::Schedule(other);
    // Comes after Schedule because starting the task sets its call to one second ahead. This
    // replaces it with one that is due now and throws at the next tick.
    failing->SetNextCall([] { throw std::runtime_error("boom"); }, TrueTime::Now());
    RunFrames(1);
    EXPECT_TRUE(log.Contains("Scheduled task \"F\": boom"));
    // Takes the clock past one second, when the other task's call is due, to show that the
    // exception didn't stop the ticking.
    RunFor(1.1f);
    EXPECT_EQ(journal.back(), "O call");
}

TEST_F(TrueTimeTest, NextCallInSecondsRoundsToWholeMillisecondsHalvesToEven) {
    TrueTime::SetTime(engine::DateTime(kWallStart));
    // This probe is never scheduled, so it can live on the stack; only its next call is set and
    // read.
    Probe task("T", &journal);
    // 1.5 ms and 2.5 ms both become 2 ms, the even neighbour, while 2.6 ms is no half and becomes
    // 3 ms. -0.5 ms becomes 0.
    const struct {
        double seconds;
        std::int64_t milliseconds;
    } cases[] = {{0.0015, 2}, {0.0025, 2}, {0.0026, 3}, {1.0, 1000}, {-0.0005, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        task.SetNextCall([] {}, c.seconds);
        // The comparison can be exact because no clock component is running, so Now() is the same
        // here as in SetNextCall.
        EXPECT_EQ((task.nextCall->time - TrueTime::Now()).Ticks(), c.milliseconds * engine::kTicksPerMillisecond);
    }
}

TEST_F(TrueTimeTest, NetworkQueryReadsTheServerTimeOrLogsTheFailure) {
    auto network = std::make_shared<engine::FakeUdpTransport>();
    network->SetAddresses("time.example", {"192.0.2.1"});
    TrueTime::SetTransport(network);
    // The extra 123 ms show that the fraction of a second survives the trip through the reply.
    const std::int64_t serverTicks = kWallStart + 123 * engine::kTicksPerMillisecond;
    network->SetResponder([&](const engine::UdpTransport::Bytes& request) {
        EXPECT_EQ(request, engine::Sntp::MakeRequest());
        return std::optional<engine::UdpTransport::Bytes>(engine::Sntp::MakeReply(serverTicks));
    });
    const std::optional<engine::DateTime> time = TrueTime::GetNetworkTime("time.example");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->Ticks(), serverTicks);
    ASSERT_EQ(network->Sent().size(), 1u);
    EXPECT_EQ(network->Sent()[0].port, 123);
    EXPECT_EQ(network->Sent()[0].timeout, std::chrono::milliseconds(3000));

    network->SetResponder(nullptr); // times out
    EXPECT_FALSE(TrueTime::GetNetworkTime("time.example"));
    // This host was given no address. Like the timeout before it, the failure yields an empty
    // result and one warning, which makes two in all.
    EXPECT_FALSE(TrueTime::GetNetworkTime("unknown.example"));
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
    // GetNetworkTime only returns what it read; even the successful query above did not set the
    // clock.
    EXPECT_FALSE(TrueTime::IsKnown());
}

} // namespace
