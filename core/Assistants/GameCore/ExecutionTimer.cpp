/*
 * Measures time from construction and logs it once. Flash stores milliseconds since the start,
 * Report turns them into steps between neighbours, and the disposed flag keeps the destructor from
 * logging again after an explicit Dispose.
 */
#include "core/Assistants/GameCore/ExecutionTimer.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/runtime/Time.h"

ExecutionTimer::ExecutionTimer(std::string name) : start(engine::Time::MonotonicSeconds()), title(std::move(name)) {}

ExecutionTimer::~ExecutionTimer() {
    // A destructor must not throw: a failing log sink loses the report, not the program.
    try {
        Dispose();
    } catch (...) {
    }
}

void ExecutionTimer::Flash(std::string name) {
    checkpoints.emplace_back(std::move(name), (engine::Time::MonotonicSeconds() - start) * 1000.0);
}

std::string ExecutionTimer::Report() const {
    const std::string total = engine::DoubleToString((engine::Time::MonotonicSeconds() - start) * 1000.0);
    if (checkpoints.empty())
        return title + ": " + total + " ms.";
    std::string text = title + ":\nTotal: " + total + " ms.";
    // Starting from 0 makes the first step count from construction: checkpoints at 5 and 12 ms
    // print as 5 and 7.
    double previous = 0.0;
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        const auto& [name, milliseconds] = checkpoints[i];
        text += "\n" + (name.empty() ? "Checkpoint " + std::to_string(i) : name) + ": " +
                engine::DoubleToString(milliseconds - previous) + " ms.";
        previous = milliseconds;
    }
    return text;
}

void ExecutionTimer::Dispose() {
    if (disposed)
        return;
    // Set before logging, so if the log call throws, the destructor does not try again.
    disposed = true;
    engine::Log::Info(Report());
}
