#pragma once

#include "engine/runtime/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// An asynchronous platform-service operation (a remote-config fetch, an update check): it
/// ends once, in success or failure, at step 1 of a later frame. Routines wait for it with
/// `co_yield task;`; other code chains a continuation, which runs on the main thread.
class ServiceTask : public AsyncOperation, public std::enable_shared_from_this<ServiceTask> {
public:
    enum class Status { Running, Succeeded, Failed };
    using Continuation = std::function<void(const ServiceTask&)>;

    explicit ServiceTask(std::string name) : taskName(std::move(name)) {}

    bool IsDone() const override { return status != Status::Running; }
    bool IsCompleted() const { return IsDone(); }
    bool IsCompletedSuccessfully() const { return status == Status::Succeeded; }
    bool IsFaulted() const { return status == Status::Failed; }
    Status GetStatus() const { return status; }
    /// What the task does ("remote config fetch"), for logs and dumps.
    const std::string& Name() const { return taskName; }
    /// Set when the task failed; 0 and "" otherwise. The code's meaning belongs to the service.
    int ErrorCode() const { return errorCode; }
    const std::string& ErrorMessage() const { return errorMessage; }

    /// Runs `fn` once the task has ended: in the answer that ends it, or, when it has ended
    /// already, at step 1 of the next frame. Never inside this call. An exception thrown by a
    /// continuation is logged; the other continuations still run.
    void ContinueWith(Continuation fn);

    /// Service side: ends the task and runs its continuations. Services call these from a
    /// dispatcher answer only. A second ending is ignored (a task ends once).
    void Succeed();
    void Fail(int code, std::string message);

protected:
    /// Whether the task may still end (the result types set their value before ending it).
    bool IsRunning() const { return status == Status::Running; }

private:
    void End(Status result);

    std::string taskName;
    Status status = Status::Running;
    int errorCode = 0;
    std::string errorMessage;
    std::vector<Continuation> continuations;
};

/// A service task with a result value (valid once it succeeded; `T{}` otherwise).
template <class T>
class ServiceResult : public ServiceTask {
public:
    using ServiceTask::ServiceTask;
    using ServiceTask::Succeed;

    const T& Result() const { return value; }

    /// Service side: sets the result and ends the task.
    void Succeed(T result) {
        if (!IsRunning())
            return;
        value = std::move(result);
        ServiceTask::Succeed();
    }

private:
    T value{};
};

} // namespace engine
