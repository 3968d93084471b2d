#pragma once

#include <string>
#include <utility>
#include <vector>

/// A development stopwatch on the monotonic clock. `Flash` records checkpoints; `Dispose` (or
/// the destructor, when Dispose was not called) writes one info line to the log:
///
///     "<title>: <total> ms."                                       without checkpoints
///     "<title>:\nTotal: <total> ms.\n<name>: <since previous> ms." one line per checkpoint
///
/// An unnamed checkpoint shows as "Checkpoint <index>" (from 0).
class ExecutionTimer {
public:
    explicit ExecutionTimer(std::string title);
    ~ExecutionTimer();
    ExecutionTimer(const ExecutionTimer&) = delete;
    ExecutionTimer& operator=(const ExecutionTimer&) = delete;

    /// Records a checkpoint now.
    void Flash(std::string name = {});
    /// Logs the report; later calls do nothing.
    void Dispose();
    /// The report `Dispose` writes, as of now.
    std::string Report() const;

    double start = 0.0; // monotonic seconds at creation
    std::string title;
    std::vector<std::pair<std::string, double>> checkpoints; // name, milliseconds since start

private:
    bool disposed = false;
};
