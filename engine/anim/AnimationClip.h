#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationProperties.h"
#include "engine/base/EnumTable.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/TypeInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// What a clip does at its end.
enum class WrapMode {
    Default,      // the clip's own mode (a clip whose mode is Default plays once)
    Once,         // stops at the end and rewinds; the last sample is the end pose
    Loop,         // starts over
    PingPong,     // plays backwards, then forwards again
    ClampForever, // holds the end pose and keeps playing
};

inline constexpr EnumName<WrapMode> kWrapModeNames[] = {{WrapMode::Default, "Default"},
                                                        {WrapMode::Once, "Once"},
                                                        {WrapMode::Loop, "Loop"},
                                                        {WrapMode::PingPong, "PingPong"},
                                                        {WrapMode::ClampForever, "ClampForever"}};
inline constexpr EnumTable<WrapMode> kWrapModeTable{"WrapMode", kWrapModeNames};
constexpr const EnumTable<WrapMode>& EnumTableOf(WrapMode) { return kWrapModeTable; }

/// A call placed in a clip at a time: `functionName` is a method registered by name
/// (`type.Method`, or `AnimationEvents::Method` for one that takes the event's parameter).
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

/// One animated float: the object at `path` below the animated one ("" for itself, "a/b" for
/// a grandchild), its component of type `type` ("GameObject" for the object itself) and the
/// property `property` registered with `AnimationProperties`.
struct CurveBinding {
    std::string path;
    std::string type;
    std::string property;
    AnimationCurve curve;
};

/// Keyed curves and events over a length of time. Clips come from the animation library
/// (shared, never changed once loaded) or are built in code.
class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string clipName) : name(std::move(clipName)) {}

    std::string name;
    WrapMode wrapMode = WrapMode::Default;
    /// The speed a player's state starts with.
    float speed = 1.0f;

    /// The explicit length, or else the time of the last key or event.
    float length() const;
    void SetLength(float seconds) { explicitLength = seconds; }

    const std::vector<CurveBinding>& curves() const { return bindings; }
    const std::vector<AnimationEvent>& events() const { return eventList; }

    /// Adds or replaces the curve of one property.
    void SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve);
    /// Adds an event, keeping the events in time order (equal times keep their order).
    void AddEvent(AnimationEvent event);
    void ClearCurves() { bindings.clear(); }

    /// Poses `root` (and the objects below it) as the clip is at `time` seconds, wrapped by the
    /// clip's own mode. Fires no events. Properties that cannot be found are skipped and logged
    /// once each.
    void SampleAnimation(GameObject& root, float time) const;

    /// The time within the clip that `time` on a player's state shows, for `mode`.
    static float LocalTime(float time, float clipLength, WrapMode mode);

    /// The events that a state crosses when its time goes from `from` to `to` (either way),
    /// in the order it crosses them. An event counts at the first instant its time is reached:
    /// `from` is included and `to` is not, unless `includeEnd` (a once-clip reaching its end).
    /// A looping clip gives an event at its full length at the end of every pass but the last.
    static void CrossedEvents(const std::vector<AnimationEvent>& events, float clipLength, WrapMode mode, float from,
                              float to, bool includeEnd, std::vector<const AnimationEvent*>& out);

private:
    float explicitLength = -1.0f;
    std::vector<CurveBinding> bindings;
    std::vector<AnimationEvent> eventList;
};

/// Applies a clip's curves to one object tree, caching which component and setter each curve
/// drives. A player keeps one per state; the cache follows destroyed targets and new
/// registrations.
class ClipSampler {
public:
    void Sample(const AnimationClip& clip, GameObject& root, float localTime);
    void Reset() {
        resolved.clear();
        clip = nullptr;
    }

private:
    struct Target {
        ObjectHandle component;
        const AnimationProperties::Entry* entry = nullptr;
        bool tried = false;
    };
    void Resolve(const AnimationClip& c, GameObject& root, std::size_t index);

    std::vector<Target> resolved;
    const AnimationClip* clip = nullptr;
    ObjectHandle rootHandle;
    unsigned generation = 0;
};

/// Event methods that take the event's parameter, for types whose methods clips call with a
/// value (`TypeInfo` methods take none):
///
///     ENGINE_REGISTER(ChipAnimationEvent) {
///         engine::AnimationEvents::Method(type, "PlayAnimation", &ChipAnimationEvent::PlayAnimation);
///     }
class AnimationEvents {
public:
    using Handler = std::function<void(Object&, const AnimationEvent&)>;

    template <class T>
    static void Method(TypeBuilder<T>& type, std::string name, void (T::*method)(const std::string&)) {
        Add(type.Info(), std::move(name),
            [method](Object& o, const AnimationEvent& e) { (static_cast<T&>(o).*method)(e.stringParameter); });
    }
    template <class T>
    static void Method(TypeBuilder<T>& type, std::string name, void (T::*method)(float)) {
        Add(type.Info(), std::move(name),
            [method](Object& o, const AnimationEvent& e) { (static_cast<T&>(o).*method)(e.floatParameter); });
    }
    template <class T>
    static void Method(TypeBuilder<T>& type, std::string name, void (T::*method)(int)) {
        Add(type.Info(), std::move(name),
            [method](Object& o, const AnimationEvent& e) { (static_cast<T&>(o).*method)(e.intParameter); });
    }
    template <class T>
    static void Method(TypeBuilder<T>& type, std::string name, void (T::*method)(const AnimationEvent&)) {
        Add(type.Info(), std::move(name),
            [method](Object& o, const AnimationEvent& e) { (static_cast<T&>(o).*method)(e); });
    }

    static void Add(const TypeInfo& type, std::string name, Handler handler);
    /// The handler registered for `name` on `type` or a base; null when none.
    static const Handler* Find(const TypeInfo& type, const std::string& name);

    /// Calls the event's method on every component of `target` that has it (a method that takes
    /// the parameter first, else the one without), each call guarded. Without any receiver an
    /// error is logged once per clip and method. `source` names the clip for the log.
    static void Dispatch(GameObject& target, const AnimationEvent& event, const std::string& source);
};

} // namespace engine
