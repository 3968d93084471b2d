/*
 * Reads animation clips, animator controllers and skeletons from JSON and keeps them in one
 * process-wide table, looked up by name. Text goes through ReadDocument, which builds each entry
 * with its own Read function and stores it with Insert; a failing entry is logged and left out
 * while the others stay. A controller state may name a clip that is not known yet, so such names
 * wait in a pending list until Link matches them after the documents are read. The first lookup
 * loads the default folder unless Load or LoadText ran before, and Clear returns to that starting
 * point.
 */
#include "engine/anim/AnimationLibrary.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Skeleton.h"
#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/base/Log.h"
#include "engine/data/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>

namespace engine {
namespace {

// A stored asset together with its source. Insert quotes the origin of the first definition when a
// second one with the same name arrives; entries put in through Add carry "code" instead of a file
// label.
template <class T>
struct Named {
    std::shared_ptr<T> value;
    std::string origin; // the file it came from, for duplicate errors
};

// A controller state whose clip was named before the clip was known.
struct PendingClip {
    std::shared_ptr<AnimatorController> controller;
    // Positions in controller->layers and in that layer's states. Indices stay right while the
    // vectors grow and the layer is moved into the controller, which a pointer to the state would
    // not, so states must not be reordered while an entry waits.
    std::size_t layer = 0, state = 0;
    std::string clip;
    // Built while the JSON is at hand, because Link reports a missing clip after the document is
    // gone.
    std::string where; // "<file>: <pointer>"
};

struct Library {
    // The std::less<> comparator lets find take a string_view without building a std::string, and
    // the map order makes the name lists come out sorted.
    std::map<std::string, Named<AnimationClip>, std::less<>> clips;
    std::map<std::string, Named<AnimatorController>, std::less<>> controllers;
    std::map<std::string, Named<SkeletonData>, std::less<>> skeletons;
    std::vector<PendingClip> pending;
    // Set once a load has been tried, even one that found no folder, so that lookups do not search
    // the disk again. Clear resets it.
    bool loaded = false;
};

// The table is a function-local static, built on the first call, so code that runs during static
// initialization can use it too.
Library& L() {
    static Library library;
    return library;
}

// Reduces an option word to lower case without '_', '-' or spaces, so "Ping-Pong", "ping_pong" and
// "PingPong" all become "pingpong". Words compared with the result must be written in that reduced
// form or they can't match.
std::string Lower(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '_' && c != '-' && c != ' ')
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// Rejects a misspelt key instead of silently ignoring it. A new key must be added to the list of
// its reader here as well as read there, or documents that use it fail.
void Only(const JsonMapper& m, std::initializer_list<std::string_view> allowed) {
    if (!m.IsObject())
        m.Fail("expected an object");
    for (const std::string& key : m.Keys())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            m[key].Fail("unknown key \"" + key + "\"");
}

// The fallback stands in for a missing key only; a key that is present is converted with AsFloat.
// BoolOr and StringOr work the same way.
float FloatOr(const JsonMapper& m, std::string_view key, float fallback) {
    const auto v = m.Find(key);
    return v ? v->AsFloat() : fallback;
}

bool BoolOr(const JsonMapper& m, std::string_view key, bool fallback) {
    const auto v = m.Find(key);
    return v ? v->AsBool() : fallback;
}

std::string StringOr(const JsonMapper& m, std::string_view key, std::string fallback) {
    const auto v = m.Find(key);
    return v ? v->AsString() : fallback;
}

// "once" and "clamp" give the same mode, while "clampforever" is a separate one. The error quotes
// the text as written, not its reduced form.
WrapMode ReadWrap(const JsonMapper& m) {
    const std::string w = Lower(m.AsString());
    if (w == "default")
        return WrapMode::Default;
    if (w == "once" || w == "clamp")
        return WrapMode::Once;
    if (w == "loop")
        return WrapMode::Loop;
    if (w == "pingpong")
        return WrapMode::PingPong;
    if (w == "clampforever")
        return WrapMode::ClampForever;
    m.Fail("expected a wrap mode (Default, Once, Loop, PingPong, ClampForever), got \"" + m.AsString() + "\"");
}

// The channel names of a property given without one ("localScale" with [x, y, z] values).
std::vector<std::string> Channels(const std::string& property, std::size_t count, const JsonMapper& at) {
    std::string lower = Lower(property);
    // The size test comes first because size() - 5 would wrap around on a shorter name. The
    // reduced name is compared, so "_Color" and "tintColor" both count as colours.
    const bool colour = lower.size() >= 5 && lower.compare(lower.size() - 5, 5, "color") == 0;
    if (colour && (count == 3 || count == 4))
        return count == 4 ? std::vector<std::string>{"r", "g", "b", "a"} : std::vector<std::string>{"r", "g", "b"};
    // Takes as many of x, y, z, w as there are numbers: 2 gives x, y and 4 gives all four. A
    // colour with 2 numbers, or any property with 5, falls through to the failure below.
    if (!colour && count >= 2 && count <= 4) {
        std::vector<std::string> xyzw{"x", "y", "z", "w"};
        xyzw.resize(count);
        return xyzw;
    }
    at.Fail("a value of " + std::to_string(count) + " numbers does not fit the property \"" + property + "\"");
}

// One key as written, before it is split into channels. Each vector holds one number per channel,
// so index c in values, in and out belongs to the same curve.
struct RawKey {
    float time = 0.0f;
    std::vector<float> values, in, out; // in/out empty: automatic
};

// Accepts a bare number as a list of one, so the callers handle scalars and vectors alike. The
// result has at least one element.
std::vector<float> Numbers(const JsonMapper& m) {
    std::vector<float> v;
    if (m.IsArray()) {
        for (std::size_t i = 0; i < m.Size(); ++i)
            v.push_back(m[i].AsFloat());
        if (v.empty())
            m.Fail("expected at least one number");
    } else {
        v.push_back(m.AsFloat());
    }
    return v;
}

// Reads both spellings of a key: [0.5, 2] is the same as {"time": 0.5, "value": 2}. The array form
// gives both tangents or neither, while the object form may give just one side.
RawKey ReadKey(const JsonMapper& m) {
    RawKey k;
    if (m.IsArray()) {
        // [time, value] or [time, value, in, out]
        if (m.Size() != 2 && m.Size() != 4)
            m.Fail("expected [time, value] or [time, value, inTangent, outTangent]");
        k.time = m[0].AsFloat();
        k.values = Numbers(m[1]);
        if (m.Size() == 4) {
            k.in = Numbers(m[2]);
            k.out = Numbers(m[3]);
        }
    } else {
        Only(m, {"time", "value", "in", "out"});
        k.time = m["time"].AsFloat();
        k.values = Numbers(m["value"]);
        if (const auto in = m.Find("in"))
            k.in = Numbers(*in);
        if (const auto out = m.Find("out"))
            k.out = Numbers(*out);
    }
    // ReadCurve indexes the tangents with the value's channel number, so a shorter list would be
    // read past its end. An empty list is allowed and leaves that side automatic.
    if ((!k.in.empty() && k.in.size() != k.values.size()) || (!k.out.empty() && k.out.size() != k.values.size()))
        m.Fail("the tangents must have as many numbers as the value");
    return k;
}

CurveInterpolation ReadInterpolation(const JsonMapper& m) {
    const std::string s = Lower(m.AsString());
    if (s == "smooth")
        return CurveInterpolation::Smooth;
    if (s == "linear")
        return CurveInterpolation::Linear;
    if (s == "constant")
        return CurveInterpolation::Constant;
    m.Fail("expected an interpolation (smooth, linear, constant), got \"" + m.AsString() + "\"");
}

// Turns one JSON curve into one AnimationCurve per channel. Property "localScale" with keys [0,
// [1, 1, 1]] and [1, [2, 2, 2]] has width 3 and gives "localScale.x", "localScale.y" and
// "localScale.z", each with keys (0, 1) and (1, 2). With a single number per key the property name
// is used unchanged.
void ReadCurve(const JsonMapper& m, AnimationClip& clip) {
    Only(m, {"path", "type", "property", "keys", "interpolation"});
    const std::string path = StringOr(m, "path", "");
    const std::string type = m["type"].AsString();
    const std::string property = m["property"].AsString();
    if (type.empty() || property.empty())
        m.Fail("a curve needs a type and a property");
    const CurveInterpolation mode =
        m.Has("interpolation") ? ReadInterpolation(m["interpolation"]) : CurveInterpolation::Smooth;
    const JsonMapper keys = m["keys"];
    if (!keys.IsArray() || keys.Size() == 0)
        keys.Fail("expected an array of keys");
    std::vector<RawKey> raw;
    for (std::size_t i = 0; i < keys.Size(); ++i) {
        raw.push_back(ReadKey(keys[i]));
        // The first key sets the width. The channel loop below reads values[c] from each key up to
        // that width, so the counts must agree.
        if (raw.back().values.size() != raw.front().values.size())
            keys[i].Fail("every key needs as many numbers as the first");
        // The keys are appended to the curve directly instead of through AddKey, so this check is
        // what keeps them sorted and free of duplicate times.
        if (i > 0 && raw[i].time <= raw[i - 1].time)
            keys[i].Fail("key times must increase");
    }
    const std::size_t width = raw.front().values.size();
    std::vector<std::string> channels;
    // A single number needs no channel suffix, so the property may already name its channel, as in
    // "localScale.x".
    if (width > 1)
        channels = Channels(property, width, keys[0]);
    for (std::size_t c = 0; c < width; ++c) {
        AnimationCurve curve;
        for (const RawKey& k : raw)
            curve.keys.emplace_back(k.time, k.values[c]);
        // Must run before the explicit tangents are copied in, since it recomputes the tangents of
        // every key and would overwrite them. A side without a given tangent keeps the value
        // computed here.
        curve.SetTangents(mode);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (!raw[i].in.empty())
                curve.keys[i].inTangent = raw[i].in[c];
            if (!raw[i].out.empty())
                curve.keys[i].outTangent = raw[i].out[c];
        }
        clip.SetCurve(path, type, width > 1 ? property + "." + channels[c] : property, std::move(curve));
    }
}

// Time and function are required; the three parameters are optional and independent of each other.
// An event without "int" keeps the default that AnimationEvent gives the field.
AnimationEvent ReadEvent(const JsonMapper& m) {
    Only(m, {"time", "function", "string", "float", "int"});
    AnimationEvent e;
    e.time = m["time"].AsFloat();
    e.functionName = m["function"].AsString();
    if (e.functionName.empty())
        m["function"].Fail("the function name is empty");
    e.stringParameter = StringOr(m, "string", "");
    e.floatParameter = FloatOr(m, "float", 0.0f);
    if (const auto i = m.Find("int"))
        e.intParameter = i->AsInt();
    if (e.time < 0.0f)
        m["time"].Fail("an event cannot be before the start");
    return e;
}

// Returns the events in time order, whatever their order in the document. The stable sort keeps
// events with equal times in the order they were written.
std::vector<AnimationEvent> ReadEvents(const JsonMapper& m) {
    std::vector<AnimationEvent> out;
    if (!m.IsArray())
        m.Fail("expected an array of events");
    for (std::size_t i = 0; i < m.Size(); ++i)
        out.push_back(ReadEvent(m[i]));
    std::stable_sort(out.begin(), out.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return out;
}

// Builds a clip under the name of its JSON key. A failure in any curve or event abandons the whole
// clip, because the exception passes through to ReadDocument before anything is stored.
std::shared_ptr<AnimationClip> ReadClip(const std::string& name, const JsonMapper& m) {
    Only(m, {"length", "wrap", "speed", "curves", "events"});
    auto clip = std::make_shared<AnimationClip>(name);
    if (const auto w = m.Find("wrap"))
        clip->wrapMode = ReadWrap(*w);
    clip->speed = FloatOr(m, "speed", 1.0f);
    if (const auto curves = m.Find("curves")) {
        if (!curves->IsArray())
            curves->Fail("expected an array of curves");
        for (std::size_t i = 0; i < curves->Size(); ++i)
            ReadCurve((*curves)[i], *clip);
    }
    if (const auto events = m.Find("events"))
        for (AnimationEvent& e : ReadEvents(*events))
            clip->AddEvent(std::move(e));
    // An explicit length is applied after the curves and events are in place. Without the key,
    // SetLength is not called and the clip's own length stands. Zero is accepted.
    if (const auto length = m.Find("length")) {
        const float len = length->AsFloat();
        if (len < 0.0f)
            length->Fail("the length cannot be negative");
        clip->SetLength(len);
    }
    return clip;
}

AnimatorParameterType ReadParameterType(const JsonMapper& m) {
    const std::string s = Lower(m.AsString());
    if (s == "float")
        return AnimatorParameterType::Float;
    if (s == "int" || s == "integer")
        return AnimatorParameterType::Int;
    if (s == "bool")
        return AnimatorParameterType::Bool;
    if (s == "trigger")
        return AnimatorParameterType::Trigger;
    m.Fail("expected a parameter type (float, int, bool, trigger), got \"" + m.AsString() + "\"");
}

// Covers two families: "if" and "ifnot" for bools and triggers, the other four for numbers.
// ReadCondition checks that the family suits the parameter.
AnimatorConditionMode ReadConditionMode(const JsonMapper& m) {
    const std::string s = Lower(m.AsString());
    if (s == "if")
        return AnimatorConditionMode::If;
    if (s == "ifnot")
        return AnimatorConditionMode::IfNot;
    if (s == "greater")
        return AnimatorConditionMode::Greater;
    if (s == "less")
        return AnimatorConditionMode::Less;
    if (s == "equals")
        return AnimatorConditionMode::Equals;
    if (s == "notequal")
        return AnimatorConditionMode::NotEqual;
    m.Fail("expected a condition (if, ifnot, greater, less, equals, notequal), got \"" + m.AsString() + "\"");
}

// Resolves the parameter's name to its index in the controller, so the controller's parameters
// must be read before any transition. ["speed", "greater", 0.1] becomes the index of "speed", the
// mode Greater and the threshold 0.1.
AnimatorCondition ReadCondition(const JsonMapper& m, const AnimatorController& c) {
    AnimatorCondition cond;
    std::string parameter;
    std::optional<JsonMapper> threshold;
    // Remembers where the mode was written, so that a mismatch with the parameter's type is
    // reported at the mode and not at the whole condition.
    JsonMapper modeAt = m;
    if (m.IsArray()) {
        // [parameter, mode] or [parameter, mode, threshold]
        if (m.Size() != 2 && m.Size() != 3)
            m.Fail("expected [parameter, mode] or [parameter, mode, threshold]");
        parameter = m[0].AsString();
        modeAt = m[1];
        if (m.Size() == 3)
            threshold = m[2];
    } else {
        Only(m, {"parameter", "mode", "threshold"});
        parameter = m["parameter"].AsString();
        modeAt = m["mode"];
        threshold = m.Find("threshold");
    }
    cond.mode = ReadConditionMode(modeAt);
    cond.parameter = c.FindParameter(Animator::StringToHash(parameter));
    if (cond.parameter < 0)
        m.Fail("no parameter \"" + parameter + "\"");
    const AnimatorParameterType type = c.parameters[static_cast<std::size_t>(cond.parameter)].type;
    const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    const bool needsFlag = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
    // Both sides must agree: a bool or trigger with "greater" fails, and so does a float or int
    // with "if".
    if (flag != needsFlag)
        modeAt.Fail("this condition does not fit the " + kAnimatorParameterTypeTable.ToString(type) + " parameter \"" +
                    parameter + "\"");
    // Comparisons need a number to compare with. For "if" and "ifnot" a threshold is not looked
    // at.
    if (!needsFlag) {
        if (!threshold)
            m.Fail("this condition needs a threshold");
        cond.threshold = threshold->AsFloat();
    }
    return cond;
}

// Matches the full state name exactly, case included, and returns -1 if the layer has no such
// state. A short name such as "Run" does not find "Move.Run".
int StateIndex(const AnimatorLayerData& layer, const std::string& name) {
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The layer must already hold its states, because the destination is stored as an index into them.
// Only transitions from any state may carry "canTransitionToSelf"; on an ordinary one the key is
// rejected as unknown.
AnimatorTransition ReadTransition(const JsonMapper& m, const AnimatorController& c, const AnimatorLayerData& layer,
                                  bool anyState) {
    if (anyState)
        Only(m, {"to", "when", "exitTime", "duration", "fixedDuration", "offset", "canTransitionToSelf"});
    else
        Only(m, {"to", "when", "exitTime", "duration", "fixedDuration", "offset"});
    AnimatorTransition t;
    const std::string to = m["to"].AsString();
    t.destination = StateIndex(layer, to);
    if (t.destination < 0)
        m["to"].Fail("no state \"" + to + "\" in the layer");
    if (const auto when = m.Find("when")) {
        if (!when->IsArray())
            when->Fail("expected an array of conditions");
        for (std::size_t i = 0; i < when->Size(); ++i)
            t.conditions.push_back(ReadCondition((*when)[i], c));
    }
    if (const auto exit = m.Find("exitTime")) {
        // The flag records that the key is present, so an exit time of 0 still counts as one.
        t.hasExitTime = true;
        t.exitTime = exit->AsFloat();
    }
    // With neither, nothing would say when the transition is to be taken.
    if (!t.hasExitTime && t.conditions.empty())
        m.Fail("a transition needs conditions or an exit time");
    t.duration = std::max(0.0f, FloatOr(m, "duration", 0.0f));
    t.hasFixedDuration = BoolOr(m, "fixedDuration", true);
    t.offset = FloatOr(m, "offset", 0.0f);
    t.canTransitionToSelf = BoolOr(m, "canTransitionToSelf", true);
    return t;
}

// Reads in dependency order: parameters first, then for each layer its states, their transitions,
// the any-state transitions and the default state. Clip names are collected in `clips` rather than
// looked up, so the caller can drop them if the controller is not accepted.
std::shared_ptr<AnimatorController> ReadController(const std::string& name, const JsonMapper& m,
                                                   std::vector<PendingClip>& clips, const std::string& file) {
    Only(m, {"parameters", "layers"});
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    if (const auto params = m.Find("parameters")) {
        if (!params->IsArray())
            params->Fail("expected an array of parameters");
        for (std::size_t i = 0; i < params->Size(); ++i) {
            const JsonMapper p = (*params)[i];
            Only(p, {"name", "type", "default"});
            AnimatorParameter param;
            param.name = p["name"].AsString();
            param.nameHash = Animator::StringToHash(param.name);
            param.type = ReadParameterType(p["type"]);
            // The comparison is by hash, as in the later lookups, and runs before the parameter is
            // appended so that it can't find itself.
            if (c->FindParameter(param.nameHash) >= 0)
                p["name"].Fail("the parameter \"" + param.name + "\" is defined twice");
            if (const auto d = p.Find("default")) {
                switch (param.type) {
                case AnimatorParameterType::Float:
                    param.defaultFloat = d->AsFloat();
                    break;
                case AnimatorParameterType::Int:
                    param.defaultInt = d->AsInt();
                    break;
                case AnimatorParameterType::Bool:
                    param.defaultBool = d->AsBool();
                    break;
                case AnimatorParameterType::Trigger:
                    d->Fail("a trigger has no default");
                }
            }
            c->parameters.push_back(std::move(param));
        }
    }
    const JsonMapper layers = m["layers"];
    if (!layers.IsArray() || layers.Size() == 0)
        layers.Fail("expected an array of at least one layer");
    for (std::size_t li = 0; li < layers.Size(); ++li) {
        const JsonMapper lm = layers[li];
        Only(lm, {"name", "weight", "ikPass", "default", "states", "anyState"});
        AnimatorLayerData layer;
        // Unnamed layers are called "Base Layer", "Layer 1", "Layer 2" and so on. The name matters
        // beyond display, since it begins the full path of each state and so goes into its hash.
        layer.name = StringOr(lm, "name", li == 0 ? "Base Layer" : "Layer " + std::to_string(li));
        // By default the first layer has full weight and later ones have none until they are given
        // some.
        layer.defaultWeight = Mathf::Clamp01(FloatOr(lm, "weight", li == 0 ? 1.0f : 0.0f));
        layer.ikPass = BoolOr(lm, "ikPass", false);
        const JsonMapper states = lm["states"];
        if (!states.IsObject() || states.Size() == 0)
            states.Fail("expected an object of at least one state");
        // States first, so transitions may name any of them.
        for (const std::string& stateName : states.Keys()) {
            const JsonMapper sm = states[stateName];
            Only(sm,
                 {"length", "speed", "speedParameter", "loop", "tag", "clip", "rootMotion", "events", "transitions"});
            AnimatorStateData s;
            s.name = stateName;
            // For the state "Move.Run" in "Base Layer" the short name is "Run", the name
            // "Move.Run" and the full path "Base Layer.Move.Run". Each is hashed separately. The
            // last dot decides, so "A.B.C" has the short name "C".
            const std::size_t dot = stateName.rfind('.');
            s.shortName = dot == std::string::npos ? stateName : stateName.substr(dot + 1);
            s.fullPath = layer.name + "." + stateName;
            s.shortNameHash = Animator::StringToHash(s.shortName);
            s.nameHash = Animator::StringToHash(s.name);
            s.fullPathHash = Animator::StringToHash(s.fullPath);
            s.tag = StringOr(sm, "tag", "");
            s.tagHash = Animator::StringToHash(s.tag);
            s.speed = FloatOr(sm, "speed", 1.0f);
            if (const auto sp = sm.Find("speedParameter")) {
                const std::string p = sp->AsString();
                s.speedParameter = c->FindParameter(Animator::StringToHash(p));
                // The index test must come first, as a negative index can't be used to look up the
                // type.
                if (s.speedParameter < 0 ||
                    c->parameters[static_cast<std::size_t>(s.speedParameter)].type != AnimatorParameterType::Float)
                    sp->Fail("no float parameter \"" + p + "\"");
            }
            s.loop = BoolOr(sm, "loop", false);
            // A given negative length becomes 0. A missing one also becomes 0 here but is set to
            // -1 further down, so a negative length means only "not given", which Link relies on.
            s.length = std::max(0.0f, FloatOr(sm, "length", -1.0f));
            const bool hasLength = sm.Has("length");
            if (const auto clip = sm.Find("clip")) {
                PendingClip pc;
                pc.layer = li;
                // The index this state will have once it is appended at the end of the loop body;
                // nothing else may be added to the layer in between.
                pc.state = layer.states.size();
                pc.clip = clip->AsString();
                pc.where = file + ": " + clip->Pointer();
                clips.push_back(std::move(pc));
            } else if (!hasLength) {
                sm.Fail("a state needs a length or a clip");
            }
            if (!hasLength)
                s.length = -1.0f; // taken from the clip when it is linked
            if (const auto root = sm.Find("rootMotion")) {
                Only(*root, {"velocity", "angularSpeed"});
                if (const auto v = root->Find("velocity")) {
                    const std::vector<float> xyz = Numbers(*v);
                    if (xyz.size() != 3)
                        v->Fail("expected [x, y, z]");
                    s.rootVelocity = Vector3(xyz[0], xyz[1], xyz[2]);
                }
                s.rootAngularSpeed = FloatOr(*root, "angularSpeed", 0.0f);
            }
            if (const auto events = sm.Find("events"))
                s.events = ReadEvents(*events);
            if (StateIndex(layer, s.name) >= 0)
                sm.Fail("the state \"" + s.name + "\" is defined twice");
            layer.states.push_back(std::move(s));
        }
        // Second pass over the same JSON, now that each name in the layer has an index. Adding
        // transitions does not move the states, so the layer can be passed along while it is being
        // filled.
        for (std::size_t si = 0; si < layer.states.size(); ++si) {
            const JsonMapper sm = states[layer.states[si].name];
            if (const auto ts = sm.Find("transitions")) {
                if (!ts->IsArray())
                    ts->Fail("expected an array of transitions");
                for (std::size_t ti = 0; ti < ts->Size(); ++ti)
                    layer.states[si].transitions.push_back(ReadTransition((*ts)[ti], *c, layer, false));
            }
        }
        if (const auto any = lm.Find("anyState")) {
            if (!any->IsArray())
                any->Fail("expected an array of transitions");
            for (std::size_t ti = 0; ti < any->Size(); ++ti)
                layer.anyStateTransitions.push_back(ReadTransition((*any)[ti], *c, layer, true));
        }
        // Optional: without the key the layer keeps the default state that AnimatorLayerData
        // starts with. A name that is given must exist.
        if (const auto d = lm.Find("default")) {
            layer.defaultState = StateIndex(layer, d->AsString());
            if (layer.defaultState < 0)
                d->Fail("no state \"" + d->AsString() + "\" in the layer");
        }
        c->layers.push_back(std::move(layer));
    }
    // Each waiting entry gets a share of the controller, which keeps it alive until Link has
    // handled the entry.
    for (PendingClip& pc : clips)
        if (!pc.controller)
            pc.controller = c;
    return c;
}

// The animations are required, though the object may be empty, and each is a name with a duration
// of 0 or more. Skins are optional and keep their order.
std::shared_ptr<SkeletonData> ReadSkeleton(const std::string& name, const JsonMapper& m) {
    Only(m, {"animations", "skins"});
    auto s = std::make_shared<SkeletonData>();
    s->name = name;
    const JsonMapper animations = m["animations"];
    if (!animations.IsObject())
        animations.Fail("expected an object of animation durations");
    for (const std::string& a : animations.Keys()) {
        const float d = animations[a].AsFloat();
        if (d < 0.0f)
            animations[a].Fail("a duration cannot be negative");
        s->animations.push_back({a, d});
    }
    if (const auto skins = m.Find("skins")) {
        if (!skins->IsArray())
            skins->Fail("expected an array of skin names");
        for (std::size_t i = 0; i < skins->Size(); ++i)
            s->skins.push_back((*skins)[i].AsString());
    }
    return s;
}

// The first definition wins: a later one with the same name is logged with both origins and
// dropped. The false result lets ReadDocument count it as a failure. Add, in contrast, replaces an
// existing entry.
template <class T>
bool Insert(std::map<std::string, Named<T>, std::less<>>& map, const std::string& name, std::shared_ptr<T> value,
            const std::string& origin, const char* kind) {
    const auto it = map.find(name);
    if (it != map.end()) {
        Log::Error("AnimationLibrary: " + origin + ": the " + kind + " '" + name + "' is already defined in " +
                   it->second.origin);
        return false;
    }
    map.emplace(name, Named<T>{std::move(value), origin});
    return true;
}

// Gives controller states the clips they name, once those are known.
void Link(bool reportMissing) {
    Library& lib = L();
    std::vector<PendingClip> still;
    for (PendingClip& pc : lib.pending) {
        const auto it = lib.clips.find(pc.clip);
        if (it == lib.clips.end()) {
            if (reportMissing)
                Log::Error("AnimationLibrary: " + pc.where + ": no clip \"" + pc.clip + "\"");
            still.push_back(std::move(pc));
            continue;
        }
        AnimatorStateData& s = pc.controller->layers[pc.layer].states[pc.state];
        // The state shares ownership of the clip, so the clip outlives its removal from the table.
        s.clip = it->second.value;
        if (s.length < 0.0f)
            s.length = s.clip->length();
        if (!s.clip->events().empty()) {
            // The clip's events go in first and the sort is stable, so at equal times they come
            // before the state's own. Clip events at 0.2 and 0.5 with a state event at 0.2 give
            // clip 0.2, state 0.2, clip 0.5. Without clip events the state's list is already
            // sorted and stays as it is.
            std::vector<AnimationEvent> merged = s.clip->events();
            merged.insert(merged.end(), s.events.begin(), s.events.end());
            std::stable_sort(merged.begin(), merged.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
            s.events = std::move(merged);
        }
    }
    // A state still waiting for its clip lasts 0 until it comes.
    for (PendingClip& pc : still) {
        AnimatorStateData& s = pc.controller->layers[pc.layer].states[pc.state];
        if (s.length < 0.0f)
            s.length = 0.0f;
    }
    lib.pending = std::move(still);
}

// Adds the entries of one document to the table and returns how many problems it logged. Text that
// can't be parsed counts as 1; an unknown top-level key, one broken clip and one duplicate
// skeleton count as 3. Clips are not linked here, so the caller must call Link afterwards.
int ReadDocument(std::string_view json, const std::string& label) {
    Library& lib = L();
    int failures = 0;
    nlohmann::ordered_json doc;
    try {
        doc = JsonMapper::Parse(json, label);
    } catch (const JsonError& e) {
        Log::Error(std::string("AnimationLibrary: ") + e.what());
        return 1;
    }
    const JsonMapper root(doc, label);
    try {
        Only(root, {"clips", "controllers", "skeletons"});
    } catch (const JsonError& e) {
        Log::Error(std::string("AnimationLibrary: ") + e.what());
        ++failures;
        // An unknown key at the top is counted, but the known sections are still read. Only a root
        // that is not an object ends the work here.
        if (!root.IsObject())
            return failures;
    }
    // Runs `read` on each entry of a section, with the try block inside the loop so that one bad
    // entry does not stop the next. A missing section is no failure.
    const auto each = [&](std::string_view section, auto&& read) {
        const auto s = root.Find(section);
        if (!s)
            return;
        if (!s->IsObject()) {
            Log::Error("AnimationLibrary: " + label + ": /" + std::string(section) + ": expected an object");
            ++failures;
            return;
        }
        for (const std::string& name : s->Keys()) {
            try {
                if (!read(name, (*s)[name]))
                    ++failures;
            } catch (const JsonError& e) {
                Log::Error(std::string("AnimationLibrary: ") + e.what());
                ++failures;
            }
        }
    };
    each("clips", [&](const std::string& name, const JsonMapper& m) {
        return Insert(lib.clips, name, ReadClip(name, m), label, "clip");
    });
    each("skeletons", [&](const std::string& name, const JsonMapper& m) {
        return Insert(lib.skeletons, name, ReadSkeleton(name, m), label, "skeleton");
    });
    each("controllers", [&](const std::string& name, const JsonMapper& m) {
        std::vector<PendingClip> clips;
        auto c = ReadController(name, m, clips, label);
        // The waiting clips join the shared list only after the controller is stored. A duplicate
        // therefore leaves nothing behind for Link to work on.
        if (!Insert(lib.controllers, name, c, label, "controller"))
            return false;
        lib.pending.insert(lib.pending.end(), clips.begin(), clips.end());
        return true;
    });
    return failures;
}

// Picks the "anim" folder beside the resources folder: "data/resources" gives "data/anim". If no
// resources folder is set, the environment variable BISTRO_ASSETS names the parent. An empty path
// means there is nothing to load by default.
std::filesystem::path DefaultFolder() {
    const std::filesystem::path resources = Resources::Folder();
    if (!resources.empty())
        return resources.parent_path() / "anim";
    const char* assets = std::getenv("BISTRO_ASSETS");
    if (assets && *assets)
        return std::filesystem::path(assets) / "anim";
    return {};
}

void EnsureLoaded() {
    Library& lib = L();
    if (lib.loaded)
        return;
    // Set before the folder is looked for, so that a missing folder is checked once and not on
    // each lookup.
    lib.loaded = true;
    const std::filesystem::path folder = DefaultFolder();
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_directory(folder, ec))
        AnimationLibrary::Load(folder);
}

template <class T>
std::vector<std::string> NamesOf(const std::map<std::string, Named<T>, std::less<>>& map) {
    std::vector<std::string> names;
    for (const auto& entry : map)
        names.push_back(entry.first);
    return names;
}

} // namespace

// Replaces the whole table with the contents of a folder and its subfolders. The old entries are
// gone even if the folder can't be read. True means that the files were listed; errors inside
// single files are logged and do not change the result.
bool AnimationLibrary::Load(const std::filesystem::path& folder) {
    Clear();
    Library& lib = L();
    // Must follow Clear, which resets the flag. Without it the next lookup would load the default
    // folder over this one.
    lib.loaded = true;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Error("AnimationLibrary: the animation folder " + folder.string() + " does not exist");
        return false;
    }
    std::vector<std::filesystem::path> files;
    // The error_code forms report trouble through ec instead of throwing, and the loop stops as
    // soon as ec is set.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path());
    if (ec) {
        Log::Error("AnimationLibrary: cannot read " + folder.string() + ": " + ec.message());
        return false;
    }
    std::sort(files.begin(), files.end()); // a name defined twice resolves the same way everywhere
    for (const std::filesystem::path& file : files) {
        // The label starts with the folder's own name: for "data/anim", the file
        // "data/anim/ui/menu.json" is reported as "anim/ui/menu.json", with forward slashes on
        // every platform.
        const std::string label = file.lexically_relative(folder.parent_path()).generic_string();
        try {
            ReadDocument(FileSystem::ReadAll(file), label);
        } catch (const IoError& e) {
            Log::Error(std::string("AnimationLibrary: ") + e.what());
        }
    }
    // Linking waits until the last file is read, so a controller may use a clip from a file that
    // sorts after its own. A clip still missing now is worth an error.
    Link(true);
    return true;
}

// Adds to the table without clearing it. Marking it as loaded first means that, when this is the
// first use, later lookups see only this text and not the default folder. A clip name without a
// match is not reported or counted, since a later text may bring the clip.
int AnimationLibrary::LoadText(std::string_view json, std::string_view label) {
    L().loaded = true;
    const int failures = ReadDocument(json, std::string(label));
    Link(false);
    return failures;
}

// Asks without triggering a load, unlike the lookups.
bool AnimationLibrary::IsLoaded() { return L().loaded; }

// The first call may read the default folder from disk. An unknown name gives nullptr, and a
// returned clip stays valid after Clear because the caller shares ownership.
std::shared_ptr<const AnimationClip> AnimationLibrary::FindClip(std::string_view name) {
    EnsureLoaded();
    const auto it = L().clips.find(name);
    return it == L().clips.end() ? nullptr : it->second.value;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::FindController(std::string_view name) {
    EnsureLoaded();
    const auto it = L().controllers.find(name);
    return it == L().controllers.end() ? nullptr : it->second.value;
}

std::shared_ptr<const SkeletonData> AnimationLibrary::FindSkeleton(std::string_view name) {
    EnsureLoaded();
    const auto it = L().skeletons.find(name);
    return it == L().skeletons.end() ? nullptr : it->second.value;
}

// The default folder is loaded first, because loading clears the table and would otherwise wipe
// out the added clip at the next lookup. A null pointer is ignored, and a clip of the same name is
// replaced without a message. The other two overloads behave alike.
void AnimationLibrary::Add(std::shared_ptr<const AnimationClip> clip) {
    EnsureLoaded();
    if (clip)
        L().clips[clip->name] = {std::const_pointer_cast<AnimationClip>(clip), "code"};
}

void AnimationLibrary::Add(std::shared_ptr<const AnimatorController> controller) {
    EnsureLoaded();
    if (controller)
        L().controllers[controller->name] = {std::const_pointer_cast<AnimatorController>(controller), "code"};
}

void AnimationLibrary::Add(std::shared_ptr<const SkeletonData> skeleton) {
    EnsureLoaded();
    if (skeleton)
        L().skeletons[skeleton->name] = {std::const_pointer_cast<SkeletonData>(skeleton), "code"};
}

// Names come back in the map's sorted order, as a copy that later changes to the table do not
// affect.
std::vector<std::string> AnimationLibrary::ClipNames() {
    EnsureLoaded();
    return NamesOf(L().clips);
}

std::vector<std::string> AnimationLibrary::ControllerNames() {
    EnsureLoaded();
    return NamesOf(L().controllers);
}

std::vector<std::string> AnimationLibrary::SkeletonNames() {
    EnsureLoaded();
    return NamesOf(L().skeletons);
}

// The pending entries go too, since they refer to controllers that leave the table here. With the
// flag reset, the next lookup loads the default folder again.
void AnimationLibrary::Clear() {
    Library& lib = L();
    lib.clips.clear();
    lib.controllers.clear();
    lib.skeletons.clear();
    lib.pending.clear();
    lib.loaded = false;
}

} // namespace engine
