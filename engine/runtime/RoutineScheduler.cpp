#include "engine/runtime/RoutineScheduler.h"

#include "engine/base/Log.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

struct Wait {
    Yield::Kind kind = Yield::Kind::NextFrame;
    int frame = 0;      // frame in which the wait began: it resumes no earlier than the next one
    float until = 0.0f; // game time (Seconds) or real time (SecondsRealtime)
    std::function<bool()> predicate;
    std::shared_ptr<CustomWait> custom;
    RoutineHandle target;
    std::shared_ptr<AsyncOperation> op;
    std::string text;
};

struct Entry {
    std::uint32_t generation = 1;
    bool used = false;
    ObjectHandle owner;
    const char* file = "";
    int line = 0;
    std::vector<Routine> stack; // [0] the started routine, back() the innermost nested child
    Wait wait;
    bool running = false;       // being resumed now (its frame is on the native stack)
    bool stopRequested = false; // a stop aimed at it while running: lands at its next yield
};

struct Queued {
    std::uint32_t index;
    std::uint32_t generation;
};

struct State {
    std::vector<Entry> entries;
    std::vector<std::uint32_t> freeList;
    std::vector<Queued> waiting;    // in the order the waits began
    std::vector<Queued> endOfFrame; // waiting for the end of this frame
    std::unordered_map<std::uint64_t, int> perOwner;
    std::size_t running = 0;
};

State& S() {
    static State state;
    return state;
}

std::uint64_t OwnerKey(ObjectHandle h) { return (static_cast<std::uint64_t>(h.index) << 32) | h.generation; }

Entry* Find(RoutineHandle h) {
    State& s = S();
    if (h.IsNull() || h.Index() >= s.entries.size())
        return nullptr;
    Entry& e = s.entries[h.Index()];
    return e.used && e.generation == h.Generation() ? &e : nullptr;
}

void Finish(std::uint32_t index) {
    State& s = S();
    Entry& e = s.entries[index];
    if (!e.used)
        return;
    std::vector<Routine> stack = std::move(e.stack);
    e.stack.clear();
    e.used = false;
    e.running = false;
    e.stopRequested = false;
    e.wait = Wait{};
    if (++e.generation == 0)
        e.generation = 1;
    auto it = s.perOwner.find(OwnerKey(e.owner));
    if (it != s.perOwner.end() && --it->second <= 0)
        s.perOwner.erase(it);
    s.freeList.push_back(index);
    --s.running;
    // Destroy the frames innermost first, so RAII cleanup runs as it would on unwinding.
    while (!stack.empty())
        stack.pop_back();
}

std::string OwnerName(const Entry& e) {
    Object* o = ObjectDB::Find(e.owner);
    return o ? o->GetName() : std::string("<destroyed>");
}

std::string OwnerType(const Entry& e) {
    Object* o = ObjectDB::Find(e.owner);
    return o ? o->GetType().GetName() : std::string("?");
}

void LogFailure(const Entry& e, const std::exception_ptr& ex) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception& x) {
        what = x.what();
    } catch (...) {
    }
    Log::Error("Exception in routine started at " + std::string(e.file) + ":" + std::to_string(e.line) + " on '" +
               OwnerName(e) + "' (" + OwnerType(e) + "): " + what);
}

// True when the wait is over. A throwing predicate ends the routine like a throw in its body.
bool Satisfied(Wait& w) {
    switch (w.kind) {
    case Yield::Kind::NextFrame:
    case Yield::Kind::Value:
    case Yield::Kind::EndOfFrame:
    case Yield::Kind::Nested:
        return true;
    case Yield::Kind::Seconds:
        return Time::time() >= w.until;
    case Yield::Kind::SecondsRealtime:
        return Time::realtimeSinceStartup() >= w.until;
    case Yield::Kind::Until:
        return w.predicate();
    case Yield::Kind::While:
        return !w.predicate();
    case Yield::Kind::Custom:
        return !w.custom->KeepWaiting();
    case Yield::Kind::Handle:
        return !RoutineScheduler::IsRunning(w.target);
    case Yield::Kind::Async:
        return !w.op || w.op->IsDone();
    }
    return true;
}

void Enqueue(std::uint32_t index, bool endOfFrame) {
    State& s = S();
    (endOfFrame ? s.endOfFrame : s.waiting).push_back({index, s.entries[index].generation});
}

// Resumes the chain of entry `index` until it waits, finishes or fails. Loops instead of
// recursing through nested routines. Entries may move (a body can start routines), so the
// entry is fetched again after every resume.
void Step(std::uint32_t index) {
    State& s = S();
    for (;;) {
        std::coroutine_handle<RoutinePromise> h = s.entries[index].stack.back().Handle();
        s.entries[index].running = true;
        h.resume();
        Entry& e = s.entries[index];
        e.running = false;
        if (e.stopRequested || !e.used) {
            Finish(index);
            return;
        }
        RoutinePromise& p = h.promise();
        if (p.exception || h.done()) {
            std::exception_ptr ex = std::exchange(p.exception, nullptr);
            e.stack.pop_back();
            if (e.stack.empty()) {
                if (ex)
                    LogFailure(e, ex);
                Finish(index);
                return;
            }
            if (ex)
                e.stack.back().Handle().promise().childException = ex;
            continue; // the parent resumes in the step its child ended
        }

        Yield y = std::move(p.current);
        p.current = Yield();
        Wait w;
        w.kind = y.GetKind();
        w.frame = Time::frameCount();
        w.text = y.Describe();
        bool ready = false;
        try {
            switch (w.kind) {
            case Yield::Kind::Nested: {
                Routine child = std::move(*y.Nested());
                if (!child.IsEmpty())
                    e.stack.push_back(std::move(child));
                continue; // a nested child runs at once
            }
            case Yield::Kind::Seconds:
                w.until = Time::time() + std::get<WaitForSeconds>(y.data).seconds;
                break;
            case Yield::Kind::SecondsRealtime:
                w.until = Time::realtimeSinceStartup() + std::get<WaitForSecondsRealtime>(y.data).seconds;
                break;
            case Yield::Kind::Until:
                w.predicate = std::move(std::get<WaitUntil>(y.data).predicate);
                ready = !w.predicate || w.predicate();
                break;
            case Yield::Kind::While:
                w.predicate = std::move(std::get<WaitWhile>(y.data).predicate);
                ready = !w.predicate || !w.predicate();
                break;
            case Yield::Kind::Custom:
                w.custom = std::get<std::shared_ptr<CustomWait>>(y.data);
                ready = !w.custom || !w.custom->KeepWaiting();
                break;
            case Yield::Kind::Handle:
                w.target = std::get<RoutineHandle>(y.data);
                ready = !RoutineScheduler::IsRunning(w.target);
                break;
            case Yield::Kind::Async:
                w.op = std::get<std::shared_ptr<AsyncOperation>>(y.data);
                ready = !w.op || w.op->IsDone();
                break;
            default:
                break;
            }
        } catch (...) {
            Entry& again = s.entries[index];
            if (again.stack.size() > 1) {
                again.stack.pop_back();
                again.stack.back().Handle().promise().childException = std::current_exception();
                continue;
            }
            LogFailure(again, std::current_exception());
            Finish(index);
            return;
        }
        Entry& again = s.entries[index];
        if (!again.used || again.stopRequested) {
            Finish(index);
            return;
        }
        if (ready)
            continue; // an already true predicate costs no frame
        const bool eof = w.kind == Yield::Kind::EndOfFrame;
        again.wait = std::move(w);
        Enqueue(index, eof);
        return;
    }
}

bool IsCurrent(const Queued& q) {
    const State& s = S();
    return q.index < s.entries.size() && s.entries[q.index].used && s.entries[q.index].generation == q.generation;
}

} // namespace

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine, const char* file, int line) {
    if (routine.IsEmpty())
        return {};
    State& s = S();
    std::uint32_t index;
    if (!s.freeList.empty()) {
        index = s.freeList.back();
        s.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.entries.size());
        s.entries.emplace_back();
    }
    Entry& e = s.entries[index];
    e.used = true;
    e.owner = owner.GetHandle();
    e.file = file;
    e.line = line;
    e.stack.push_back(std::move(routine));
    ++s.perOwner[OwnerKey(e.owner)];
    ++s.running;
    const RoutineHandle handle(index, e.generation);
    Step(index);
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Entry* e = Find(handle);
    if (!e)
        return;
    if (e->running)
        e->stopRequested = true;
    else
        Finish(handle.Index());
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    State& s = S();
    const std::uint64_t key = OwnerKey(owner.GetHandle());
    if (s.perOwner.find(key) == s.perOwner.end())
        return;
    for (std::uint32_t i = 0; i < s.entries.size(); ++i) {
        Entry& e = s.entries[i];
        if (!e.used || OwnerKey(e.owner) != key)
            continue;
        if (e.running)
            e.stopRequested = true;
        else
            Finish(i);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
    Entry* e = Find(handle);
    return e && !e->stopRequested;
}

int RoutineScheduler::CountOwnedBy(const Behaviour& owner) {
    auto it = S().perOwner.find(OwnerKey(owner.GetHandle()));
    return it == S().perOwner.end() ? 0 : it->second;
}

void RoutineScheduler::RunWaiting() {
    State& s = S();
    const int frame = Time::frameCount();
    std::vector<Queued> queue = std::move(s.waiting);
    s.waiting.clear();
    std::vector<Queued> keep;
    keep.reserve(queue.size());
    for (const Queued& q : queue) {
        if (!IsCurrent(q))
            continue;
        Entry& e = s.entries[q.index];
        if (!ObjectDB::Find(e.owner)) {
            Finish(q.index);
            continue;
        }
        if (e.wait.frame >= frame) {
            keep.push_back(q);
            continue;
        }
        bool ready = false;
        try {
            ready = Satisfied(e.wait);
        } catch (...) {
            Entry& again = s.entries[q.index];
            LogFailure(again, std::current_exception());
            Finish(q.index);
            continue;
        }
        if (!IsCurrent(q))
            continue; // the predicate stopped it
        if (ready)
            Step(q.index);
        else
            keep.push_back(q);
    }
    // Waits that began during this pass go after the older ones.
    keep.insert(keep.end(), s.waiting.begin(), s.waiting.end());
    s.waiting = std::move(keep);
}

void RoutineScheduler::RunEndOfFrame() {
    State& s = S();
    std::vector<Queued> queue = std::move(s.endOfFrame);
    s.endOfFrame.clear();
    for (const Queued& q : queue) {
        if (!IsCurrent(q))
            continue;
        if (!ObjectDB::Find(s.entries[q.index].owner)) {
            Finish(q.index);
            continue;
        }
        Step(q.index);
    }
}

std::vector<RoutineScheduler::Info> RoutineScheduler::Describe() {
    std::vector<Info> out;
    for (const Entry& e : S().entries) {
        if (!e.used)
            continue;
        out.push_back(Info{OwnerName(e), OwnerType(e), std::string(e.file) + ":" + std::to_string(e.line),
                           e.running ? std::string("running") : e.wait.text, static_cast<int>(e.stack.size())});
    }
    return out;
}

std::size_t RoutineScheduler::RunningCount() { return S().running; }

void RoutineScheduler::Clear() {
    State& s = S();
    for (std::uint32_t i = 0; i < s.entries.size(); ++i)
        if (s.entries[i].used)
            Finish(i);
    s.waiting.clear();
    s.endOfFrame.clear();
}

// ---------------------------------------------------------------------------------------
// Delayed calls

namespace {

struct Call {
    ObjectHandle owner;
    std::string method;
    float due;
    float repeat; // <= 0: once
    std::uint64_t seq;
};

struct InvokeState {
    std::vector<Call> calls;
    std::uint64_t nextSeq = 0;
};

InvokeState& IS() {
    static InvokeState state;
    return state;
}

} // namespace

void InvokeScheduler::Add(Behaviour& owner, const std::string& method, float delay, float repeatRate) {
    InvokeState& s = IS();
    s.calls.push_back(
        Call{owner.GetHandle(), method, Time::time() + (delay > 0.0f ? delay : 0.0f), repeatRate, s.nextSeq++});
}

void InvokeScheduler::Cancel(const Behaviour& owner, const std::string& method) {
    auto& calls = IS().calls;
    const ObjectHandle h = owner.GetHandle();
    calls.erase(
        std::remove_if(calls.begin(), calls.end(), [&](const Call& c) { return c.owner == h && c.method == method; }),
        calls.end());
}

void InvokeScheduler::CancelAll(const Behaviour& owner) {
    auto& calls = IS().calls;
    const ObjectHandle h = owner.GetHandle();
    calls.erase(std::remove_if(calls.begin(), calls.end(), [&](const Call& c) { return c.owner == h; }), calls.end());
}

bool InvokeScheduler::IsPending(const Behaviour& owner, const std::string& method) {
    const ObjectHandle h = owner.GetHandle();
    for (const Call& c : IS().calls)
        if (c.owner == h && c.method == method)
            return true;
    return false;
}

void InvokeScheduler::RunDue() {
    InvokeState& s = IS();
    const float now = Time::time();
    std::vector<Call> due;
    for (auto it = s.calls.begin(); it != s.calls.end();) {
        if (!ObjectDB::Find(it->owner)) {
            it = s.calls.erase(it); // the owner is gone: the call is skipped
        } else if (it->due <= now) {
            due.push_back(*it);
            if (it->repeat > 0.0f) {
                it->due += it->repeat;
                ++it;
            } else {
                it = s.calls.erase(it);
            }
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (const Call& c : due) {
        Object* o = ObjectDB::Find(c.owner);
        if (!o)
            continue;
        const TypeInfo::Method* m = o->GetType().FindMethod(c.method);
        if (!m) {
            Log::Error("Trying to Invoke method: " + o->GetType().GetName() + "." + c.method + " couldn't be called.");
            continue;
        }
        Lifecycle::Guard(*o, c.method.c_str(), [m, o] { (*m)(*o); });
    }
}

void InvokeScheduler::Clear() { IS().calls.clear(); }

} // namespace engine
