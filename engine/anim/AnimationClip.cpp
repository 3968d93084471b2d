/*
 * Turns a clip's keyed curves into writes on an object tree and its timed events into calls on
 * components. A state's running time is used in two ways: LocalTime folds it into the clip for
 * sampling, while CrossedEvents takes the unfolded from and to, because it has to count the passes
 * between them. ClipSampler binds each curve, by index, to a component and a property entry and
 * reuses that binding on later samples. CrossedEvents hands back pointers into the event list it
 * is given, which must be in ascending time order. Dispatch looks up receivers in one shared
 * registry first, then among the type's own methods.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/base/Log.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace engine {
namespace {

// The whole text is the key, and the log type is not part of it, so a message naming another clip
// or object is logged separately. Entries are kept until the program ends.
void LogOnce(LogType type, std::string text) {
    static std::set<std::string> logged;
    if (logged.insert(text).second)
        Log::Write(type, text);
}

// At most this many passes of a repeating clip are walked for events in one step; a step that
// spans more (a huge time jump) fires the events of the last ones only.
constexpr int kMaxPasses = 64;

// Events whose time lies in [a, b] (ascending a <= b, or descending a >= b), with the two ends
// included or not, appended in crossing order.
void Span(const std::vector<AnimationEvent>& events, float a, float b, bool includeA, bool includeB,
          std::vector<const AnimationEvent*>& out) {
    // a is where the step starts, even when time runs down, so the include flags change sides
    // together with lo and hi. When a == b, an event at that instant passes only if both flags are
    // set.
    const bool up = b >= a;
    const float lo = up ? a : b, hi = up ? b : a;
    const bool incLo = up ? includeA : includeB, incHi = up ? includeB : includeA;
    const auto inside = [&](float t) { return (t > lo || (incLo && t == lo)) && (t < hi || (incHi && t == hi)); };
    if (up) {
        for (const AnimationEvent& e : events)
            if (inside(e.time))
                out.push_back(&e);
    } else {
        // The list ascends, so walking it from the back gives the crossing order for falling time.
        // Events with equal times come out reversed as well.
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (inside(it->time))
                out.push_back(&*it);
    }
}

// Events at or beyond the clip's length, for the end of a looping pass.
void EndOfPass(const std::vector<AnimationEvent>& events, float length, std::vector<const AnimationEvent*>& out) {
    for (const AnimationEvent& e : events)
        if (e.time >= length)
            out.push_back(&e);
}

// Forward walk of a looping clip over [from, to).
void LoopForward(const std::vector<AnimationEvent>& events, float length, float from, float to,
                 std::vector<const AnimationEvent*>& out) {
    // With length 2, from 1.5 and to 4.5, k runs from 0 to 2. The passes give [1.5, 2), [0, 2) and
    // [0, 0.5) in clip time, and an event at 2 fires twice, at the starts of passes 1 and 2.
    // Doubles keep pass starts accurate when the running time is large.
    double k = std::floor(static_cast<double>(from) / length);
    const double last = std::floor(static_cast<double>(to) / length);
    if (last - k > kMaxPasses)
        k = last - kMaxPasses;
    for (; k <= last; k += 1.0) {
        const double passStart = k * length;
        const double segStart = std::max<double>(from, passStart);
        const double segEnd = std::min<double>(to, passStart + length);
        if (segStart >= segEnd)
            continue;
        // If a step stops exactly at 4 with length 2, pass 2 has an empty segment and is skipped
        // above. The next step starts at 4 and fires the end events then, so they are neither lost
        // nor doubled. The test k > 0 keeps a start at time 0 from ending a pass that never ran.
        if (k > 0 && segStart == passStart)
            EndOfPass(events, length, out); // the previous pass ended at this instant
        Span(events, static_cast<float>(segStart - passStart), static_cast<float>(segEnd - passStart), true, false,
             out);
        // Events beyond the length only fire at pass ends; Span never reaches them.
    }
}

} // namespace

float AnimationClip::length() const {
    // Zero counts as an explicit length; only a negative value means none was set. Otherwise the
    // length is worked out on each call: curves ending at 1.5 with an event at 2 give 2, and a
    // clip with neither gives 0.
    if (explicitLength >= 0.0f)
        return explicitLength;
    float end = 0.0f;
    for (const CurveBinding& b : bindings)
        end = std::max(end, b.curve.EndTime());
    for (const AnimationEvent& e : eventList)
        end = std::max(end, e.time);
    return end;
}

// Path, type and property together identify a curve. Replacing one keeps its index, so a target
// that ClipSampler cached for that index still fits. Appending changes the count, which makes the
// next Sample rebuild its cache.
void AnimationClip::SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve) {
    for (CurveBinding& b : bindings)
        if (b.path == path && b.type == type && b.property == property) {
            b.curve = std::move(curve);
            return;
        }
    bindings.push_back({std::move(path), std::move(type), std::move(property), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // Span and CrossedEvents rely on this order. The position is found before the event is moved
    // from, and upper_bound places it after events of the same time.
    const auto at = std::upper_bound(eventList.begin(), eventList.end(), event.time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    eventList.insert(at, std::move(event));
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    // A fresh sampler looks up every target again on each call. Callers that sample each frame
    // save that work by keeping a ClipSampler of their own.
    ClipSampler sampler;
    sampler.Sample(*this, root, LocalTime(time, length(), wrapMode));
}

float AnimationClip::LocalTime(float time, float clipLength, WrapMode mode) {
    // Also keeps fmod below from dividing by zero, which would give NaN.
    if (clipLength <= 0.0f)
        return 0.0f;
    switch (mode) {
    case WrapMode::Loop: {
        const float t = std::fmod(time, clipLength);
        // fmod keeps the sign of time, so with length 2 a time of -0.5 becomes 1.5. A time of
        // exactly 2 gives 0, the start of the next pass.
        return t < 0.0f ? t + clipLength : t;
    }
    case WrapMode::PingPong: {
        const float period = 2.0f * clipLength;
        float t = std::fmod(time, period);
        if (t < 0.0f)
            t += period;
        // With length 2 the period is 4: time 3 lies on the way back and shows 4 - 3 = 1, while
        // time 2 is the turning point and shows 2.
        return t <= clipLength ? t : period - t;
    }
    case WrapMode::Default:
    case WrapMode::Once:
    case WrapMode::ClampForever:
        break;
    }
    return std::clamp(time, 0.0f, clipLength);
}

void AnimationClip::CrossedEvents(const std::vector<AnimationEvent>& events, float clipLength, WrapMode mode,
                                  float from, float to, bool includeEnd, std::vector<const AnimationEvent*>& out) {
    if (events.empty() || (from == to && !includeEnd))
        return;
    const bool forward = to >= from;
    if (mode == WrapMode::Loop || mode == WrapMode::PingPong) {
        if (clipLength <= 0.0f) {
            // Nothing to repeat: the events fire once, when the state starts.
            if (from == 0.0f)
                Span(events, 0.0f, 0.0f, true, true, out);
            return;
        }
        if (mode == WrapMode::Loop) {
            if (forward) {
                LoopForward(events, clipLength, from, to, out);
            } else {
                // Backwards is forwards in mirrored time, with each event at length - time.
                std::vector<AnimationEvent> mirrored(events.rbegin(), events.rend());
                for (AnimationEvent& e : mirrored)
                    e.time = clipLength - e.time;
                std::vector<const AnimationEvent*> found;
                LoopForward(mirrored, clipLength, -from, -to, found);
                // The copy was reversed so that its times ascend again, hence entry i of mirrored
                // is entry size - 1 - i of events: of three events, mirrored[0] is events[2]. The
                // results must point into events, since mirrored is gone after this block.
                for (const AnimationEvent* m : found)
                    out.push_back(&events[events.size() - 1 - static_cast<std::size_t>(m - mirrored.data())]);
            }
            return;
        }
        // Ping-pong looks the same in mirrored time, so walk forwards either way.
        const double a = forward ? from : -from, b = forward ? to : -to;
        double k = std::floor(a / clipLength);
        const double last = std::floor(b / clipLength);
        if (last - k > kMaxPasses)
            k = last - kMaxPasses;
        // Pass k covers [k L, (k + 1) L): forwards when k is even, backwards when odd, so each
        // turning point belongs to the pass it starts.
        for (; k <= last; k += 1.0) {
            const double passStart = k * clipLength;
            const double segStart = std::max(a, passStart);
            const double segEnd = std::min(b, passStart + clipLength);
            if (segStart >= segEnd)
                continue;
            // With length 2, going from 1.5 to 2.5 gives [1.5, 2) in pass 0, then 2 down to 1.5 in
            // pass 1. An event at 2 therefore fires once, in the pass that the turn starts.
            const float u0 = static_cast<float>(segStart - passStart), u1 = static_cast<float>(segEnd - passStart);
            const bool even = std::fmod(std::fabs(k), 2.0) == 0.0;
            if (even)
                Span(events, u0, u1, true, false, out);
            else
                Span(events, clipLength - u0, clipLength - u1, true, false, out);
        }
        return;
    }
    // Once and clamp: only instants within [0, length] show a time of the clip.
    if (forward) {
        // b < to means the step runs past the end, so the end instant itself was reached and
        // counts. With length 2, a step from 1.9 to 2.1 fires an event at 2, and the next one,
        // from 2.1, returns early because a > b. A step stopping exactly at 2 leaves that event to
        // the following step unless includeEnd is set.
        const float a = std::max(from, 0.0f), b = std::min(to, clipLength);
        if (a > b || (a == b && !(includeEnd || b < to)))
            return;
        Span(events, a, b, true, includeEnd || b < to, out);
    } else {
        // The same rule for falling time, with 0 as the end: passing below 0 includes events at 0.
        const float a = std::min(from, clipLength), b = std::max(to, 0.0f);
        if (a < b || (a == b && !(includeEnd || b > to)))
            return;
        Span(events, a, b, true, includeEnd || b > to, out);
    }
}

void ClipSampler::Resolve(const AnimationClip& c, GameObject& root, std::size_t index) {
    Target& target = resolved[index];
    // Set before the lookups, so a failed one leaves tried set and the component handle empty,
    // which Sample takes as "do not search again". The handle is filled only once an entry is
    // found, so a live target always has an entry to use.
    target.tried = true;
    target.component = {};
    target.entry = nullptr;
    const CurveBinding& b = c.curves()[index];
    const std::string where = b.path.empty() ? root.GetName() : root.GetName() + "/" + b.path;
    Transform* t = b.path.empty() ? &root.transform() : root.transform().Find(b.path);
    if (!t) {
        LogOnce(LogType::Warning, "Animation: clip '" + c.name + "' animates '" + where + "', which does not exist");
        return;
    }
    if (b.type == "GameObject") {
        // Properties of the object itself are reached through its Transform, which stands in as
        // the component.
        target.entry = AnimationProperties::FindByName("GameObject", b.property);
        if (target.entry)
            target.component = t->GetHandle();
    } else {
        const TypeInfo* type = TypeInfo::Find(b.type);
        Component* found = nullptr;
        if (type) {
            GameObject& go = t->gameObject();
            for (std::size_t i = 0; i < go.ComponentCount() && !found; ++i) {
                Component& comp = go.GetComponentAt(i);
                // The first live component of the type or of a derived type wins. The entry is
                // then looked up on its actual type, not on the type named in the binding.
                if (!comp.IsDestroyed() && comp.GetType().IsA(*type))
                    found = &comp;
            }
        }
        if (!found) {
            LogOnce(LogType::Warning,
                    "Animation: clip '" + c.name + "' animates a " + b.type + " on '" + where + "', which has none");
            return;
        }
        target.entry = AnimationProperties::Find(found->GetType(), b.property);
        if (target.entry)
            target.component = found->GetHandle();
    }
    if (!target.entry)
        LogOnce(LogType::Warning, "Animation: clip '" + c.name + "' animates " + b.type + "." + b.property +
                                      ", which is not an animatable property");
}

void ClipSampler::Sample(const AnimationClip& c, GameObject& root, float localTime) {
    const std::size_t n = c.curves().size();
    // A changed clip, root, registration generation or curve count drops every binding, including
    // the failed ones, so a property registered later gets another lookup.
    if (clip != &c || rootHandle != root.GetHandle() || generation != AnimationProperties::Generation() ||
        resolved.size() != n) {
        resolved.assign(n, Target{});
        clip = &c;
        rootHandle = root.GetHandle();
        generation = AnimationProperties::Generation();
    }
    struct GroupWrite {
        Component* component;
        const AnimationProperties::Group* group;
        Vector4 value;
    };
    // Channels of one group, such as parts of a vector, are gathered here so that the group is
    // read once and set once, however many curves drive it. The fixed array keeps the usual case
    // off the heap.
    GroupWrite writes[16];
    std::size_t writeCount = 0;
    std::vector<GroupWrite> more; // only for clips that drive more than 16 groups at once

    for (std::size_t i = 0; i < n; ++i) {
        Target& t = resolved[i];
        Object* o = ObjectDB::Find(t.component);
        // An empty handle on a tried target is a known failure and is skipped without a new
        // search. A filled handle that no longer resolves means the component is gone, so a
        // replacement is looked for.
        if (!o && (!t.tried || !t.component.IsNull())) {
            Resolve(c, root, i); // first use, or its target was destroyed
            o = ObjectDB::Find(t.component);
        }
        if (!o)
            continue;
        // The cast holds because Resolve stores handles of components only.
        auto& comp = static_cast<Component&>(*o);
        const float value = c.curves()[i].curve.Evaluate(localTime);
        if (!t.entry->group) {
            t.entry->scalar(comp, value);
            continue;
        }
        GroupWrite* w = nullptr;
        for (std::size_t k = 0; k < writeCount && !w; ++k)
            if (writes[k].component == &comp && writes[k].group == t.entry->group)
                w = &writes[k];
        for (std::size_t k = 0; k < more.size() && !w; ++k)
            if (more[k].component == &comp && more[k].group == t.entry->group)
                w = &more[k];
        if (!w) {
            // Starts from the current value, so channels without a curve keep what they have.
            GroupWrite fresh{&comp, t.entry->group, t.entry->group->get(comp)};
            if (writeCount < 16) {
                writes[writeCount] = fresh;
                w = &writes[writeCount++];
            } else {
                more.push_back(fresh);
                // This pointer is used only before the next push_back, which could move the
                // elements.
                w = &more.back();
            }
        }
        w->value[t.entry->channel] = value;
    }
    for (std::size_t k = 0; k < writeCount; ++k)
        writes[k].group->set(*writes[k].component, writes[k].value);
    for (const GroupWrite& w : more)
        w.group->set(*w.component, w.value);
}

namespace {

struct EventRegistry {
    // Keyed by the address of the TypeInfo, so a handler belongs to exactly one type; Find adds
    // inheritance by walking the bases.
    std::map<std::pair<const TypeInfo*, std::string>, AnimationEvents::Handler> handlers;
};

EventRegistry& Events() {
    // Built on first use, so it exists whichever caller registers first.
    static EventRegistry registry;
    return registry;
}

} // namespace

void AnimationEvents::Add(const TypeInfo& type, std::string name, Handler handler) {
    // Adding the same type and name again replaces the earlier handler. Map nodes do not move, so
    // pointers returned by Find stay valid when other handlers are added.
    Events().handlers[{&type, std::move(name)}] = std::move(handler);
}

const AnimationEvents::Handler* AnimationEvents::Find(const TypeInfo& type, const std::string& name) {
    auto& handlers = Events().handlers;
    // Skips the walk below, which copies the name into a key for each type it tries.
    if (handlers.empty())
        return nullptr;
    // Goes from the type itself up to its bases, so the most derived registration wins.
    for (const TypeInfo* t = &type; t; t = t->GetBase()) {
        const auto it = handlers.find({t, name});
        if (it != handlers.end())
            return &it->second;
    }
    return nullptr;
}

void AnimationEvents::Dispatch(GameObject& target, const AnimationEvent& event, const std::string& source) {
    struct Receiver {
        Ref<Component> component;
        const Handler* handler;
        const TypeInfo::Method* method;
    };
    // Receivers are collected before the first call because a called method may add or destroy
    // components, which would upset a walk by index. Components added by a call do not get this
    // event.
    std::vector<Receiver> receivers;
    for (std::size_t i = 0; i < target.ComponentCount(); ++i) {
        Component& c = target.GetComponentAt(i);
        if (c.IsDestroyed())
            continue;
        const Handler* handler = Find(c.GetType(), event.functionName);
        const TypeInfo::Method* method = handler ? nullptr : c.GetType().FindMethod(event.functionName);
        if (handler || method)
            receivers.push_back({Ref<Component>(c), handler, method});
    }
    if (receivers.empty()) {
        LogOnce(LogType::Error, "AnimationEvent '" + event.functionName + "' of '" + source + "' on '" +
                                    target.GetName() + "' has no receiver");
        return;
    }
    for (const Receiver& r : receivers) {
        // An earlier receiver may have destroyed this one.
        Component* c = r.component.Get();
        if (!c)
            continue;
        Lifecycle::Guard(*c, event.functionName.c_str(), [&] {
            if (r.handler)
                (*r.handler)(*c, event);
            else
                (*r.method)(*c);
        });
    }
}

} // namespace engine
