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

// What a routine waits for. The parts that run game code (predicate, custom wait, operation)
// are shared, so a poll can hold them while the game code moves or clears the entry.
struct Wait {
    Yield::Kind kind = Yield::Kind::NextFrame;
    int frame = 0;      // frame in which the wait began: it resumes no earlier than the next one
    float until = 0.0f; // game time (Seconds) or real time (SecondsRealtime)
    std::shared_ptr<const std::function<bool()>> predicate; // Until, While; null: no predicate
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
    // Game code of this chain is on the native stack: its body is resumed, its wait is
    // polled or one of its frames is being destroyed. A stop then only marks it.
    bool running = false;
    bool stopRequested = false; // a stop aimed at it while running: lands when control returns
};

struct Queued {
    std::uint32_t index;
    std::uint32_t generation;
};

struct State {
    std::vector<Entry> entries; // grows inside Start: never hold a reference across game code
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
    // The entry is already released: what the destructors start or stop cannot touch it.
    while (!stack.empty())
        stack.pop_back();
}

// Removes the innermost routine of a chain that goes on. Its frame is destroyed after it
// left the entry, with the chain marked running: a destructor that starts routines (the
// entries move) or stops this one (only marked) leaves the chain consistent. True when the
// chain may go on; false when it was stopped meanwhile and is now finished.
bool PopInnermost(std::uint32_t index) {
    State& s = S();
    Routine dead = std::move(s.entries[index].stack.back());
    s.entries[index].stack.pop_back();
    s.entries[index].running = true;
    dead = Routine();
    Entry& e = s.entries[index];
    e.running = false;
    if (e.stopRequested) {
        Finish(index);
        return false;
    }
    return true;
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

// The innermost routine failed (its body threw, or its wait's predicate did): it ends, and
// the exception goes to its parent, which sees it where it resumes. True when a parent got
// it and the chain goes on; false when the chain ended (logged at the top).
bool FailInnermost(std::uint32_t index, const std::exception_ptr& ex) {
    State& s = S();
    if (s.entries[index].stack.size() <= 1) {
        s.entries[index].running = true; // log subscribers are game code too
        LogFailure(s.entries[index], ex);
        Finish(index);
        return false;
    }
    if (!PopInnermost(index))
        return false;
    s.entries[index].stack.back().Handle().promise().childException = ex;
    return true;
}

// True for waits whose test runs game code.
bool TestRunsGameCode(Yield::Kind kind) {
    return kind == Yield::Kind::Until || kind == Yield::Kind::While || kind == Yield::Kind::Custom ||
           kind == Yield::Kind::Async;
}

// True when the wait is over. `w` must not live in the entries when the test runs game code.
bool Satisfied(const Wait& w) {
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
        return !w.predicate || (*w.predicate)();
    case Yield::Kind::While:
        return !w.predicate || !(*w.predicate)();
    case Yield::Kind::Custom:
        return !w.custom || !w.custom->KeepWaiting();
    case Yield::Kind::Handle:
        return !RoutineScheduler::IsRunning(w.target);
    case Yield::Kind::Async:
        return !w.op || w.op->IsDone();
    }
    return true;
}

enum class Poll { Waiting, Ready, Failed, Stopped };

// Tests the wait of entry `index`. Game code in the test may start routines (the entries
// move) or stop this one (marked, finished here); a throw is the innermost routine's failure.
// Failed: the exception went to the parent (the chain should step on) or the chain ended.
Poll PollWait(std::uint32_t index, bool& chainGoesOn) {
    State& s = S();
    chainGoesOn = false;
    const Yield::Kind kind = s.entries[index].wait.kind;
    if (!TestRunsGameCode(kind))
        return Satisfied(s.entries[index].wait) ? Poll::Ready : Poll::Waiting;
    Wait probe;
    probe.kind = kind;
    probe.predicate = s.entries[index].wait.predicate;
    probe.custom = s.entries[index].wait.custom;
    probe.op = s.entries[index].wait.op;
    s.entries[index].running = true;
    bool ready = false;
    std::exception_ptr failure;
    try {
        ready = Satisfied(probe);
    } catch (...) {
        failure = std::current_exception();
    }
    Entry& e = s.entries[index];
    e.running = false;
    if (e.stopRequested) {
        Finish(index);
        return Poll::Stopped;
    }
    if (failure) {
        chainGoesOn = FailInnermost(index, failure);
        return Poll::Failed;
    }
    return ready ? Poll::Ready : Poll::Waiting;
}

void Enqueue(std::uint32_t index, bool endOfFrame) {
    State& s = S();
    (endOfFrame ? s.endOfFrame : s.waiting).push_back({index, s.entries[index].generation});
}

// The wait a routine yielded, as the scheduler keeps it. Runs no game code.
Wait MakeWait(Yield& y) {
    Wait w;
    w.kind = y.GetKind();
    w.frame = Time::frameCount();
    w.text = y.Describe();
    switch (w.kind) {
    case Yield::Kind::Seconds:
        w.until = Time::time() + std::get<WaitForSeconds>(y.data).seconds;
        break;
    case Yield::Kind::SecondsRealtime:
        w.until = Time::realtimeSinceStartup() + std::get<WaitForSecondsRealtime>(y.data).seconds;
        break;
    case Yield::Kind::Until:
        if (auto& p = std::get<WaitUntil>(y.data).predicate)
            w.predicate = std::make_shared<const std::function<bool()>>(std::move(p));
        break;
    case Yield::Kind::While:
        if (auto& p = std::get<WaitWhile>(y.data).predicate)
            w.predicate = std::make_shared<const std::function<bool()>>(std::move(p));
        break;
    case Yield::Kind::Custom:
        w.custom = std::get<std::shared_ptr<CustomWait>>(y.data);
        break;
    case Yield::Kind::Handle:
        w.target = std::get<RoutineHandle>(y.data);
        break;
    case Yield::Kind::Async:
        w.op = std::get<std::shared_ptr<AsyncOperation>>(y.data);
        break;
    default:
        break;
    }
    return w;
}

// Resumes the chain of entry `index` until it waits, finishes or fails. Loops instead of
// recursing through nested routines. Entries may move (a body can start routines), so the
// entry is fetched again after every call into game code.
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
        if (p.exception) {
            if (!FailInnermost(index, std::exchange(p.exception, nullptr)))
                return;
            continue; // the parent resumes in the step its child ended
        }
        if (h.done()) {
            if (e.stack.size() <= 1) {
                Finish(index);
                return;
            }
            if (!PopInnermost(index))
                return;
            continue;
        }

        Yield y = std::move(p.current);
        p.current = Yield();
        if (y.GetKind() == Yield::Kind::Nested) {
            Routine child = std::move(*y.Nested());
            if (!child.IsEmpty())
                e.stack.push_back(std::move(child));
            continue; // a nested child runs at once
        }
        const bool eof = y.GetKind() == Yield::Kind::EndOfFrame;
        e.wait = MakeWait(y);
        // A predicate, custom wait, started routine or operation is tested at once: one that
        // already holds costs no frame.
        if (e.wait.kind == Yield::Kind::Until || e.wait.kind == Yield::Kind::While ||
            e.wait.kind == Yield::Kind::Custom || e.wait.kind == Yield::Kind::Handle ||
            e.wait.kind == Yield::Kind::Async) {
            bool chainGoesOn = false;
            switch (PollWait(index, chainGoesOn)) {
            case Poll::Ready:
                continue;
            case Poll::Failed:
                if (chainGoesOn)
                    continue;
                return;
            case Poll::Stopped:
                return;
            case Poll::Waiting:
                break;
            }
        }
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
        if (!ObjectDB::Find(s.entries[q.index].owner)) {
            Finish(q.index);
            continue;
        }
        if (s.entries[q.index].wait.frame >= frame) {
            keep.push_back(q);
            continue;
        }
        bool chainGoesOn = false;
        switch (PollWait(q.index, chainGoesOn)) {
        case Poll::Ready:
            Step(q.index);
            break;
        case Poll::Failed:
            if (chainGoesOn)
                Step(q.index); // the parent resumes now, as when a child ends
            break;
        case Poll::Stopped:
            break;
        case Poll::Waiting:
            keep.push_back(q);
            break;
        }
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
    for (std::uint32_t i = 0; i < s.entries.size(); ++i) {
        if (!s.entries[i].used)
            continue;
        if (s.entries[i].running)
            s.entries[i].stopRequested = true; // its frame is on the native stack
        else
            Finish(i);
    }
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
        } else {
            if (it->due <= now)
                due.push_back(*it);
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (const Call& c : due) {
        // An earlier call of this pass may have cancelled this one. The list stays in `seq`
        // order (calls are appended with a growing seq), so it is found by binary search.
        auto it = std::lower_bound(s.calls.begin(), s.calls.end(), c.seq,
                                   [](const Call& call, std::uint64_t seq) { return call.seq < seq; });
        if (it == s.calls.end() || it->seq != c.seq)
            continue;
        if (it->repeat > 0.0f)
            it->due += it->repeat;
        else
            s.calls.erase(it);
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
