#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>

namespace engine {

struct RoutinePromise;
struct Yield;

/// A step routine: a C++20 coroutine that `co_yield`s waits (the engine's "IEnumerator").
/// Creating one runs none of its body. It is started on a Behaviour with StartCoroutine, or
/// driven by hand with MoveNext/Current, or yielded by another routine (nested: it runs at
/// once, its waits pass up, and the parent resumes in the step it ends).
///
/// Coroutine rules under g++ 12: parameters by value (never a reference to a temporary), no
/// capturing lambda as a coroutine, and `co_yield` only a named local or a single
/// constructor call.
class Routine {
public:
    using promise_type = RoutinePromise;

    Routine() = default;
    explicit Routine(std::coroutine_handle<RoutinePromise> h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Runs the body to its next yield. False once it has finished. Rethrows the body's exception.
    bool MoveNext();
    /// What the last MoveNext yielded (a yielded child routine is shown as it is).
    /// Valid until the next MoveNext.
    Yield& Current();
    bool IsDone() const;
    bool IsEmpty() const { return !handle; }

    std::coroutine_handle<RoutinePromise> Handle() const { return handle; }

private:
    std::coroutine_handle<RoutinePromise> handle;
};

/// Wait for an amount of game time (frozen while the time scale is 0).
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};

/// Wait for an amount of unscaled time.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};

/// Resume after this frame's render.
struct WaitForEndOfFrame {
    explicit WaitForEndOfFrame() = default;
};

/// Resume once the predicate holds; it is tested at once, then once per frame.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

/// Resume once the predicate no longer holds; tested at once, then once per frame.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

/// A custom wait: `KeepWaiting` is asked at once, then once per frame.
class CustomWait {
public:
    virtual ~CustomWait() = default;
    virtual bool KeepWaiting() = 0;
};

/// A platform operation (async scene load, bundle request...): the routine waits until done.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

/// A started routine, for StopCoroutine and to wait for it. Weak: it reads as not running
/// once the routine has finished or stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::uint32_t i, std::uint32_t g) : index(i), generation(g) {}
    bool IsRunning() const;
    bool IsNull() const { return generation == 0; }
    std::uint32_t Index() const { return index; }
    std::uint32_t Generation() const { return generation; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

/// A game value yielded by a routine (a playing mode, a reaction result, a number). The
/// scheduler treats it as "next frame"; a parent driving the child by hand can read it.
struct YieldValue {
    std::type_index type = typeid(void);
    long long integer = 0;
    double number = 0.0;
};

/// What a routine yields. Every constructor is explicit.
struct Yield {
    enum class Kind {
        NextFrame,
        Seconds,
        SecondsRealtime,
        EndOfFrame,
        Until,
        While,
        Custom,
        Nested,
        Handle,
        Async,
        Value
    };

    explicit Yield() = default;
    explicit Yield(std::nullptr_t) {}
    explicit Yield(WaitForSeconds w) : data(w) {}
    explicit Yield(WaitForSecondsRealtime w) : data(w) {}
    explicit Yield(WaitForEndOfFrame w) : data(w) {}
    explicit Yield(WaitUntil w) : data(std::move(w)) {}
    explicit Yield(WaitWhile w) : data(std::move(w)) {}
    explicit Yield(std::shared_ptr<CustomWait> w) : data(std::move(w)) {}
    explicit Yield(Routine&& child) : data(std::move(child)) {}
    explicit Yield(RoutineHandle h) : data(h) {}
    explicit Yield(std::shared_ptr<AsyncOperation> op) : data(std::move(op)) {}
    template <class T, class = std::enable_if_t<std::is_enum_v<T> || std::is_arithmetic_v<T>>>
    explicit Yield(T value) : data(MakeValue(value)) {}

    Yield(Yield&&) noexcept = default;
    Yield& operator=(Yield&&) noexcept = default;

    Kind GetKind() const { return static_cast<Kind>(data.index()); }
    /// The yielded child routine, or null.
    Routine* Nested() { return std::get_if<Routine>(&data); }
    /// The yielded game value as `T`, or none when it is something else.
    template <class T>
    std::optional<T> ValueAs() const {
        const YieldValue* v = std::get_if<YieldValue>(&data);
        if (!v || v->type != std::type_index(typeid(T)))
            return std::nullopt;
        if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(v->number);
        else
            return static_cast<T>(v->integer);
    }
    /// A short description for `dump routines` ("WaitForSeconds 0.5", "next frame", ...).
    std::string Describe() const;

    std::variant<std::monostate, WaitForSeconds, WaitForSecondsRealtime, WaitForEndOfFrame, WaitUntil, WaitWhile,
                 std::shared_ptr<CustomWait>, Routine, RoutineHandle, std::shared_ptr<AsyncOperation>, YieldValue>
        data;

private:
    template <class T>
    static YieldValue MakeValue(T value) {
        YieldValue v;
        v.type = typeid(T);
        if constexpr (std::is_floating_point_v<T>)
            v.number = static_cast<double>(value);
        else
            v.integer = static_cast<long long>(value);
        return v;
    }
};

struct RoutinePromise {
    Yield current;
    std::exception_ptr exception;      // thrown by the body; the routine is done
    std::exception_ptr childException; // a nested child failed: rethrown where the body resumes

    struct Resumer {
        RoutinePromise* promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const {
            if (promise->childException)
                std::rethrow_exception(std::exchange(promise->childException, nullptr));
        }
    };

    Routine get_return_object() { return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() { exception = std::current_exception(); }

    template <class T>
    Resumer yield_value(T&& value) {
        using V = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<V, Yield>)
            current = std::move(value);
        else if constexpr (std::is_same_v<V, Routine>)
            current = Yield(std::move(value)); // a yielded child routine now belongs to the parent
        else
            current = Yield(std::forward<T>(value));
        return Resumer{this};
    }
};

} // namespace engine
