#include "engine/platform/ServiceTask.h"

#include "engine/base/Log.h"
#include "engine/platform/ServiceDispatcher.h"

#include <exception>

namespace engine {
namespace {

void RunGuarded(const ServiceTask::Continuation& fn, const ServiceTask& task) {
    try {
        fn(task);
    } catch (const std::exception& e) {
        Log::Error("services: a continuation of '" + task.Name() + "' failed: " + e.what());
    } catch (...) {
        Log::Error("services: a continuation of '" + task.Name() + "' failed with an unknown exception");
    }
}

} // namespace

void ServiceTask::ContinueWith(Continuation fn) {
    if (!fn)
        return;
    if (IsRunning()) {
        continuations.push_back(std::move(fn));
        return;
    }
    // Ended already: the continuation still waits for a later frame. The task stays alive
    // until then when it is shared (services always hand tasks out in shared pointers).
    std::shared_ptr<const ServiceTask> keep = weak_from_this().lock();
    const ServiceTask* self = this;
    ServiceDispatcher::Post(
        0.0, [keep, self, fn = std::move(fn)] { RunGuarded(fn, keep ? *keep : *self); }, "continuation of " + taskName);
}

void ServiceTask::Succeed() { End(Status::Succeeded); }

void ServiceTask::Fail(int code, std::string message) {
    if (!IsRunning())
        return;
    errorCode = code;
    errorMessage = std::move(message);
    End(Status::Failed);
}

void ServiceTask::End(Status result) {
    if (!IsRunning())
        return;
    status = result;
    // Moved out first: a continuation may add another, which then takes the "ended" path.
    std::vector<Continuation> list = std::move(continuations);
    continuations.clear();
    for (const Continuation& fn : list)
        RunGuarded(fn, *this);
}

} // namespace engine
