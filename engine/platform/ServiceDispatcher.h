#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// The queue of platform-service answers (ad events, fetch results, update checks...).
///
/// A service never answers inside the call that asked: it posts the answer here, and the
/// answer runs at the PlatformEvents step (step 1) of a later frame, once its delay has
/// passed. Delays are real (unscaled) seconds, so answers arrive at time scale 0 too, and they
/// are cut to `kMaxDelaySeconds`, so every operation ends. Due answers run in the order of
/// their due time, then of posting; an answer posted while answers are being delivered waits
/// for the next frame. An answer that throws is logged and the others still run.
/// Main thread only.
class ServiceDispatcher {
public:
    using Answer = std::function<void()>;
    /// Names one queued answer; 0 names none.
    using Ticket = std::uint64_t;

    /// The longest delay an answer may have: a longer (or infinite) configured delay is cut to
    /// this, so that no setting can keep an operation from ending.
    static constexpr double kMaxDelaySeconds = 60.0;

    struct Pending {
        Ticket ticket = 0;
        std::string what;      // what the answer is, for logs and dumps
        double dueIn = 0.0;    // seconds of real time until it is due (0 when due)
        int postedInFrame = 0; // Time::frameCount() when it was posted
    };

    /// Queues `answer` to run at step 1 of a frame after this one, at least `delaySeconds` of
    /// real time from now (cut to 0..kMaxDelaySeconds; NaN is 0). An empty answer queues nothing
    /// and gives 0. Registers the dispatcher's frame hook on first use.
    static Ticket Post(double delaySeconds, Answer answer, std::string what);
    /// Drops a queued answer. False when it already ran, was dropped, or never existed.
    static bool Cancel(Ticket ticket);

    /// Registers the PlatformEvents hook now (the app does it after the input hook, so answers
    /// see this frame's input snapshot). Idempotent; `Post` does it too.
    static void Install();
    /// Runs the answers that are due. Called by the hook.
    static void DeliverDue();
    /// Whether answers are being delivered right now (inside an answer).
    static bool IsDelivering();

    static std::size_t PendingCount();
    /// The queued answers in delivery order.
    static std::vector<Pending> PendingAnswers();
    /// Drops every queued answer.
    static void Clear();

    /// `seconds` cut to 0..kMaxDelaySeconds; NaN gives 0.
    static double ClampDelay(double seconds);
};

} // namespace engine
