/*
 * Runs animator controllers as layered state machines. Setters store parameter values, and Play
 * and CrossFade only queue requests; the work happens once per update, when UpdateAll calls
 * Advance on each listed animator and Step applies the requests, moves state times, fires events,
 * starts or finishes transitions, samples poses and then deals with root motion and IK callbacks.
 * The controller data is shared and read-only, while parameter values and layer progress live in
 * the animator at matching indices. User code can run in the middle of a step, so Step keeps
 * checking that the animator and its controller are still the same.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>

namespace engine {

// Fields are bound by member pointer, so writing "controller" this way does not go through
// SetController. EnsureController notices the changed name at the next use.
ENGINE_REGISTER(Animator) {
    type.Field("controller", &Animator::controller)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("updateMode", &Animator::updateMode)
        .Field("speed", &Animator::speed)
        .Field("logWarnings", &Animator::logWarnings)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
}

namespace {

// Builds the byte table for a CRC-32 that works from the low bit up: each entry is the effect of
// shifting that byte value through eight steps. It is computed at compile time.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// The enabled animators in update order. A removed one leaves a null slot, and `holes` tells
// UpdateAll that there are slots to squeeze out.
struct AnimatorList {
    std::vector<Animator*> items;
    bool holes = false;
};

// Never destroyed: components on prefab prototypes, which are statics too, leave it when the
// program ends, after any static list of this file would be gone.
AnimatorList& Animators() {
    static auto* list = new AnimatorList();
    return *list;
}

void Unlist(Animator* a) {
    AnimatorList& list = Animators();
    for (Animator*& p : list.items)
        if (p == a) {
            // Cleared rather than erased, because UpdateAll may be walking the list by index and
            // erasing would shift the animators that follow.
            p = nullptr;
            list.holes = true;
        }
}

// The critically damped spring of the original engine's SmoothDamp, without a speed limit.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // A value at rest on its target also comes through here, which keeps it there with zero
    // velocity.
    if ((target - current > 0.0f) == (output > target)) { // overshoot: stop at the target
        output = target;
        velocity = 0.0f;
    }
    return output;
}

const char* TypeName(AnimatorParameterType t) { return kAnimatorParameterTypeTable.Name(t).value_or("?").data(); }

// The overloads that take a hash pass an empty name, so messages fall back to printing the number.
std::string Named(std::string_view paramName, int id) {
    return paramName.empty() ? "with hash " + std::to_string(id) : "'" + std::string(paramName) + "'";
}

// Whether the state reached a transition's exit time between two of its times.
bool ExitTimeReached(const AnimatorStateData& s, const AnimatorTransition& t, float before, float now) {
    if (!t.hasExitTime)
        return true;
    // Both times are measured in passes through the state. A state without length counts as 0
    // before any time has run and as 1 afterwards.
    float from = 0.0f, to = 0.0f;
    if (s.length > 0.0f) {
        from = before / s.length;
        to = now / s.length;
    } else {
        from = before > 0.0f ? 1.0f : 0.0f;
        to = now > 0.0f ? 1.0f : 0.0f;
    }
    // Example: with exit time 0.75, a step from 1.70 to 1.80 gives k = 1 and the point 1.75, which
    // is inside. A step from 1.76 gives k = 2 and 2.75, so the transition waits for the next pass.
    // A point exactly on `to` is left to the next step, so it is not counted twice.
    if (s.loop && t.exitTime < 1.0f) {
        // Every pass: the first exit point at or after `from` is before `to`.
        const float k = std::ceil(from - t.exitTime);
        return t.exitTime + k < to;
    }
    // Once passed, this stays true as time grows, so a condition that becomes true later can still
    // start the transition.
    return to >= t.exitTime;
}

} // namespace

Animator::Animator() = default;

// Searches the list whether or not this animator is listed, so no pointer to it stays behind.
Animator::~Animator() { Unlist(this); }

// Computes the CRC-32 of the bytes. The result is copied bit for bit into a signed int, so about
// half of all hashes are negative and a negative id is not an error.
int Animator::StringToHash(std::string_view text) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : text)
        c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    c ^= 0xFFFFFFFFu;
    std::int32_t out = 0;
    std::memcpy(&out, &c, sizeof out);
    return out;
}

// Accepts whichever of the three stored forms of the state's name the caller used.
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    const int h = Animator::StringToHash(stateName);
    return h == fullPathHash || h == nameHash || h == shortNameHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return Animator::StringToHash(tag) == tagHash; }

void Animator::Warn(const std::string& text) const {
    if (logWarnings)
        Log::Warning(text);
}

// Resolves the controller name once and again whenever the name differs from the one last
// resolved. It is const because getters call it too, so state is set up on first use from any
// side.
void Animator::EnsureController() const {
    if (controllerResolved && resolvedName == controller)
        return;
    auto* self = const_cast<Animator*>(this);
    // Recorded before the lookup, so a name the library lacks is not searched for again on every
    // call. It is retried when the name changes or SetController is called.
    self->controllerResolved = true;
    self->resolvedName = controller;
    data = controller.empty() ? nullptr : AnimationLibrary::FindController(controller);
    if (!controller.empty() && !data) {
        // Shared by all animators, so many objects with the same missing controller log one error
        // between them.
        static std::set<std::string> logged;
        if (logged.insert(controller).second)
            Log::Error("Animator: the animation library has no controller '" + controller + "'");
    }
    self->Initialize();
}

// Puts the animator back to its starting state: default parameter values, default states, no
// queued requests and no root motion. `params` and `layers` are filled in the controller's order,
// so an index into the controller's lists is valid for them too.
void Animator::Initialize() {
    initialized = true;
    params.clear();
    layers.clear();
    pending.clear();
    lastDeltaPosition = Vector3(0.0f);
    // The real part comes first, so this is the identity rotation.
    lastDeltaRotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    lastVelocity = Vector3(0.0f);
    if (!data)
        return;
    for (const AnimatorParameter& p : data->parameters) {
        Param v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        params.push_back(v);
    }
    for (std::size_t i = 0; i < data->layers.size(); ++i) {
        LayerRun run;
        run.state = data->layers[i].defaultState;
        // The base layer has full weight whatever the data says.
        run.weight = i == 0 ? 1.0f : data->layers[i].defaultWeight;
        layers.push_back(std::move(run));
    }
}

const AnimatorController* Animator::runtimeAnimatorController() const {
    EnsureController();
    return data.get();
}

void Animator::SetController(std::string_view controllerName) {
    controller = std::string(controllerName);
    // Forces a new lookup, so naming the current controller again also restarts it.
    controllerResolved = false;
    EnsureController();
}

// Takes a controller directly, without asking the library. The name fields are set to match,
// otherwise the next EnsureController would see a difference and look the name up.
void Animator::SetController(std::shared_ptr<const AnimatorController> controllerData) {
    data = std::move(controllerData);
    controller = data ? data->name : std::string();
    resolvedName = controller;
    controllerResolved = true;
    Initialize();
}

void Animator::Rebind() {
    EnsureController();
    Initialize();
}

// Turns a parameter hash into an index usable in both `data->parameters` and `params`, or -1 after
// a warning. On -1, setters do nothing and getters return 0 or false. `operation` appears only in
// the message.
int Animator::FindParam(std::string_view paramName, int id, AnimatorParameterType type, const char* operation) const {
    EnsureController();
    if (!data) {
        // A missing controller is reported once per animator, since scripts may set parameters
        // every frame. Queue shares the flag.
        if (!warnedNoController && logWarnings) {
            warnedNoController = true;
            Log::Warning("Animator '" + GetName() + "' has no controller");
        }
        return -1;
    }
    const int index = data->FindParameter(id);
    if (index < 0) {
        Warn(std::string("Animator.") + operation + ": '" + GetName() + "' has no parameter " + Named(paramName, id));
        return -1;
    }
    const AnimatorParameterType actual = data->parameters[static_cast<std::size_t>(index)].type;
    // Bool reads and writes work on triggers too.
    const bool compatible =
        actual == type || (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger);
    if (!compatible) {
        Warn(std::string("Animator.") + operation + ": parameter " + Named(paramName, id) + " of '" + GetName() +
             "' is a " + TypeName(actual) + ", not a " + TypeName(type));
        return -1;
    }
    return index;
}

void Animator::SetFloat(std::string_view paramName, float value) {
    const int i = FindParam(paramName, StringToHash(paramName), AnimatorParameterType::Float, "SetFloat");
    if (i >= 0) {
        params[static_cast<std::size_t>(i)].f = value;
        // An undamped set also stops the damping, so a later damped call starts from rest instead
        // of carrying on old motion.
        params[static_cast<std::size_t>(i)].velocity = 0.0f;
    }
}

void Animator::SetFloat(int id, float value) {
    const int i = FindParam({}, id, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0) {
        params[static_cast<std::size_t>(i)].f = value;
        params[static_cast<std::size_t>(i)].velocity = 0.0f;
    }
}

// Moves the parameter toward `value` by one damping step, so it has to be called repeatedly to
// arrive. The velocity is kept in the parameter between calls. Without a damp time the value is
// set at once; without a positive deltaTime nothing changes.
void Animator::SetFloat(std::string_view paramName, float value, float dampTime, float deltaTime) {
    const int i = FindParam(paramName, StringToHash(paramName), AnimatorParameterType::Float, "SetFloat");
    if (i < 0)
        return;
    Param& p = params[static_cast<std::size_t>(i)];
    if (dampTime <= 0.0f) {
        p.f = value;
        p.velocity = 0.0f;
    } else if (deltaTime > 0.0f) {
        p.f = SmoothDamp(p.f, value, p.velocity, dampTime, deltaTime);
    }
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    const int i = FindParam({}, id, AnimatorParameterType::Float, "SetFloat");
    if (i < 0)
        return;
    Param& p = params[static_cast<std::size_t>(i)];
    if (dampTime <= 0.0f) {
        p.f = value;
        p.velocity = 0.0f;
    } else if (deltaTime > 0.0f) {
        p.f = SmoothDamp(p.f, value, p.velocity, dampTime, deltaTime);
    }
}

float Animator::GetFloat(std::string_view paramName) const {
    const int i = FindParam(paramName, StringToHash(paramName), AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? params[static_cast<std::size_t>(i)].f : 0.0f;
}

float Animator::GetFloat(int id) const {
    const int i = FindParam({}, id, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? params[static_cast<std::size_t>(i)].f : 0.0f;
}

void Animator::SetInteger(std::string_view paramName, int value) {
    const int i = FindParam(paramName, StringToHash(paramName), AnimatorParameterType::Int, "SetInteger");
    if (i >= 0)
        params[static_cast<std::size_t>(i)].i = value;
}

void Animator::SetInteger(int id, int value) {
    const int i = FindParam({}, id, AnimatorParameterType::Int, "SetInteger");
    if (i >= 0)
        params[static_cast<std::size_t>(i)].i = value;
}

int Animator::GetInteger(std::string_view paramName) const {
    const int i = FindParam(paramName, StringToHash(paramName), AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? params[static_cast<std::size_t>(i)].i : 0;
}

int Animator::GetInteger(int id) const {
    const int i = FindParam({}, id, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? params[static_cast<std::size_t>(i)].i : 0;
}

void Animator::SetBool(std::string_view paramName, bool value) {
    const int i = FindParam(paramName, StringToHash(paramName), AnimatorParameterType::Bool, "SetBool");
    if (i >= 0)
        params[static_cast<std::size_t>(i)].b = value;
}

void Animator::SetBool(int id, bool value) {
    const int i = FindParam({}, id, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0)
        params[static_cast<std::size_t>(i)].b = value;
}

bool Animator::GetBool(std::string_view paramName) const {
    const int i = FindParam(paramName, StringToHash(paramName), AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && params[static_cast<std::size_t>(i)].b;
}

bool Animator::GetBool(int id) const {
    const int i = FindParam({}, id, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && params[static_cast<std::size_t>(i)].b;
}

// Raises the flag, which stays up until a transition that tests it starts or ResetTrigger clears
// it.
void Animator::SetTrigger(std::string_view paramName) {
    const int i = FindParam(paramName, StringToHash(paramName), AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0)
        params[static_cast<std::size_t>(i)].b = true;
}

void Animator::SetTrigger(int id) {
    const int i = FindParam({}, id, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0)
        params[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view paramName) {
    const int i = FindParam(paramName, StringToHash(paramName), AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0)
        params[static_cast<std::size_t>(i)].b = false;
}

void Animator::ResetTrigger(int id) {
    const int i = FindParam({}, id, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0)
        params[static_cast<std::size_t>(i)].b = false;
}

int Animator::parameterCount() const {
    EnsureController();
    return data ? static_cast<int>(data->parameters.size()) : 0;
}

int Animator::layerCount() const {
    EnsureController();
    return static_cast<int>(layers.size());
}

std::string Animator::GetLayerName(int layer) const {
    EnsureController();
    if (!data || layer < 0 || static_cast<std::size_t>(layer) >= data->layers.size())
        return {};
    return data->layers[static_cast<std::size_t>(layer)].name;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    EnsureController();
    if (!data)
        return -1;
    for (std::size_t i = 0; i < data->layers.size(); ++i)
        if (data->layers[i].name == layerName)
            return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    EnsureController();
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size())
        return 0.0f;
    return layer == 0 ? 1.0f : layers[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    EnsureController();
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size()) {
        Warn("Animator.SetLayerWeight: '" + GetName() + "' has no layer " + std::to_string(layer));
        return;
    }
    // The base layer's weight is fixed at 1, so setting it is ignored without a warning.
    if (layer > 0)
        layers[static_cast<std::size_t>(layer)].weight = Mathf::Clamp01(weight);
}

// The state's own speed times its speed parameter, or times 1 when it has none. A speed of 2 with
// the parameter at 1.5 gives 3.
float Animator::StateSpeed(const AnimatorStateData& s) const {
    float m = 1.0f;
    if (s.speedParameter >= 0 && static_cast<std::size_t>(s.speedParameter) < params.size())
        m = params[static_cast<std::size_t>(s.speedParameter)].f;
    return s.speed * m;
}

// Copies the state's fixed data and adds its progress. Out-of-range indices give a default-made
// info rather than an error.
AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
    AnimatorStateInfo info;
    if (!data || layer < 0 || static_cast<std::size_t>(layer) >= data->layers.size())
        return info;
    const auto& states = data->layers[static_cast<std::size_t>(layer)].states;
    if (state < 0 || static_cast<std::size_t>(state) >= states.size())
        return info;
    const AnimatorStateData& s = states[static_cast<std::size_t>(state)];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    info.nameHash = s.nameHash;
    info.tagHash = s.tagHash;
    info.length = s.length;
    info.loop = s.loop;
    info.speed = s.speed;
    // Divides the state's own speed back out to leave the parameter's share: 3 / 2 = 1.5. At speed
    // 0 this cannot be recovered, so 1 is reported.
    info.speedMultiplier = s.speed != 0.0f ? StateSpeed(s) / s.speed : 1.0f;
    // Keeps counting over loops: 5 seconds into a 2 second state is 2.5, the whole part being the
    // finished passes.
    info.normalizedTime = s.length > 0.0f ? time / s.length : (time > 0.0f ? 1.0f : 0.0f);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    EnsureController();
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size())
        return {};
    const LayerRun& L = layers[static_cast<std::size_t>(layer)];
    return Info(layer, L.state, L.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    EnsureController();
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size())
        return {};
    const LayerRun& L = layers[static_cast<std::size_t>(layer)];
    return L.next >= 0 ? Info(layer, L.next, L.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    EnsureController();
    return layer >= 0 && static_cast<std::size_t>(layer) < layers.size() &&
           layers[static_cast<std::size_t>(layer)].next >= 0;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    AnimatorTransitionInfo info;
    if (!IsInTransition(layer))
        return info;
    const LayerRun& L = layers[static_cast<std::size_t>(layer)];
    info.duration = L.transitionDuration;
    // Without a duration the transition counts as complete.
    info.normalizedTime = L.transitionDuration > 0.0f ? L.transitionTime / L.transitionDuration : 1.0f;
    info.anyState = L.transitionFromAny;
    return info;
}

bool Animator::HasState(int layer, int stateHash) const {
    EnsureController();
    return data && data->FindState(layer, stateHash) >= 0;
}

// Checks the target state now, so a wrong name is reported at the call, but leaves the change
// itself to the next Step. The return value only says whether a request was queued.
bool Animator::Queue(std::string_view stateName, int stateHash, int layer, Pending request, const char* operation) {
    EnsureController();
    if (!data) {
        if (!warnedNoController && logWarnings) {
            warnedNoController = true;
            Log::Warning("Animator '" + GetName() + "' has no controller");
        }
        return false;
    }
    int found = -1, foundLayer = layer;
    if (layer >= 0) {
        found = data->FindState(layer, stateHash);
    } else {
        // A negative layer means any: layers are searched in order and the first one that has the
        // state is used.
        for (std::size_t i = 0; i < data->layers.size() && found < 0; ++i) {
            found = data->FindState(static_cast<int>(i), stateHash);
            foundLayer = static_cast<int>(i);
        }
    }
    if (found < 0) {
        Warn(std::string("Animator.") + operation + ": '" + GetName() + "' has no state " +
             Named(stateName, stateHash) + (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
        return false;
    }
    request.layer = foundLayer;
    request.state = found;
    pending.push_back(request);
    return true;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Pending p;
    p.normalizedTime = normalizedTime;
    Queue(stateName, StringToHash(stateName), layer, p, "Play");
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    Pending p;
    p.normalizedTime = normalizedTime;
    Queue({}, stateHash, layer, p, "Play");
}

// The duration is a fraction here: 0.25 from a 2 second state fades for half a second. Negative
// durations become 0, which switches at once.
void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTimeOffset) {
    Pending p;
    p.normalizedTime = normalizedTimeOffset;
    p.fade = true;
    p.fixedDuration = false; // a fraction of the state shown when the fade starts
    p.duration = std::max(0.0f, normalizedDuration);
    Queue(stateName, StringToHash(stateName), layer, p, "CrossFade");
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float normalizedTimeOffset) {
    Pending p;
    p.normalizedTime = normalizedTimeOffset;
    p.fade = true;
    p.duration = std::max(0.0f, seconds);
    Queue(stateName, StringToHash(stateName), layer, p, "CrossFadeInFixedTime");
}

// All conditions must hold; a transition with none passes. A condition whose parameter index is
// out of range fails, which blocks its transition.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        if (c.parameter < 0 || static_cast<std::size_t>(c.parameter) >= params.size())
            return false;
        const Param& p = params[static_cast<std::size_t>(c.parameter)];
        const AnimatorParameterType type = data->parameters[static_cast<std::size_t>(c.parameter)].type;
        // One numeric view for the comparing modes: integers are converted to float, and bools and
        // triggers count as 1 or 0.
        const float v = type == AnimatorParameterType::Float ? p.f
                        : type == AnimatorParameterType::Int ? static_cast<float>(p.i)
                                                             : (p.b ? 1.0f : 0.0f);
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If:
            ok = p.b;
            break;
        case AnimatorConditionMode::IfNot:
            ok = !p.b;
            break;
        case AnimatorConditionMode::Greater:
            ok = v > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = v < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            ok = v == c.threshold;
            break;
        case AnimatorConditionMode::NotEqual:
            ok = v != c.threshold;
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Called only for a transition that is really starting, so a trigger nobody could use yet stays
// set. Parameters are shared by all layers, so a trigger used by one layer is already down when
// the higher layers are tested in the same step.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (c.parameter >= 0 &&
            data->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            params[static_cast<std::size_t>(c.parameter)].b = false;
}

// Begins moving a layer to `t.destination`, for transitions of the controller and for CrossFade
// requests alike. A fade already under way is replaced: the new one starts from L.state, and the
// earlier destination is dropped.
void Animator::StartTransition(int layer, const AnimatorTransition& t, bool fromAny) {
    ConsumeTriggers(t);
    LayerRun& L = layers[static_cast<std::size_t>(layer)];
    const auto& states = data->layers[static_cast<std::size_t>(layer)].states;
    const AnimatorStateData& from = states[static_cast<std::size_t>(L.state)];
    const AnimatorStateData& to = states[static_cast<std::size_t>(t.destination)];
    // A duration that is not fixed is a fraction of the state being left: 0.25 of a 2 second state
    // is 0.5 seconds.
    const float duration = t.hasFixedDuration ? t.duration : t.duration * from.length;
    const float startTime = t.offset * to.length;
    // Nothing to fade, so the layer switches at once. Keeping `next` at -1 also avoids the
    // division by a zero duration.
    if (duration <= 0.0f) {
        L.state = t.destination;
        L.time = startTime;
        L.next = -1;
        return;
    }
    L.next = t.destination;
    L.nextTime = startTime;
    L.transitionTime = 0.0f;
    L.transitionDuration = duration;
    L.transitionFromAny = fromAny;
}

void Animator::Advance(float deltaTime) {
    EnsureController();
    if (!data)
        return;
    Step(deltaTime);
}

// One update, in a fixed order: queued requests, then time, events and transitions per layer, then
// poses, then root motion and callbacks. Poses come after the transitions so that they show the
// states this step ended in.
void Animator::Step(float dt) {
    // Tells later whether a handler destroyed this animator during the step.
    const Ref<Animator> self(this);
    const std::shared_ptr<const AnimatorController> keep = data; // events may switch controllers

    // Requests made since the last update.
    std::vector<Pending> requests;
    // Taken out in one go, so requests made by event handlers during this step wait for the next
    // one. Requests run in call order, so the last Play for a layer wins.
    requests.swap(pending);
    for (const Pending& p : requests) {
        if (static_cast<std::size_t>(p.layer) >= layers.size())
            continue;
        LayerRun& L = layers[static_cast<std::size_t>(p.layer)];
        const auto& states = keep->layers[static_cast<std::size_t>(p.layer)].states;
        const AnimatorStateData& dest = states[static_cast<std::size_t>(p.state)];
        const bool keepTime = p.normalizedTime == kKeepTime;
        if (!p.fade) {
            // Without a given time, replaying the state that is already running leaves its time
            // alone, so calling Play every frame does not freeze it at the start. In other cases
            // the state starts at 0.
            if (!(keepTime && L.state == p.state && L.next < 0))
                L.time = keepTime ? 0.0f : p.normalizedTime * dest.length;
            L.state = p.state;
            L.next = -1;
        } else {
            AnimatorTransition t;
            t.destination = p.state;
            t.offset = keepTime ? 0.0f : p.normalizedTime;
            t.hasFixedDuration = p.fixedDuration;
            t.duration = p.duration;
            StartTransition(p.layer, t, false);
        }
    }

    std::vector<const AnimationEvent*> crossed;
    // Fires the events between two times of a state. False means that a handler destroyed the
    // animator or switched its controller; the step must then end, because its layer data no
    // longer belongs to `keep`.
    const auto fire = [&](const AnimatorStateData& s, float from, float to) {
        if (s.events.empty())
            return true;
        crossed.clear();
        AnimationClip::CrossedEvents(s.events, s.length, s.loop ? WrapMode::Loop : WrapMode::ClampForever, from, to,
                                     false, crossed);
        for (const AnimationEvent* e : crossed) {
            AnimationEvents::Dispatch(gameObject(), *e, keep->name + "." + s.fullPath);
            if (!self || data != keep)
                return false;
        }
        return true;
    };

    Vector3 motion(0.0f);
    float turn = 0.0f;
    for (std::size_t li = 0; li < layers.size() && li < keep->layers.size(); ++li) {
        const AnimatorLayerData& LD = keep->layers[li];
        if (LD.states.empty())
            continue;
        LayerRun* L = &layers[li];
        const AnimatorStateData* shown = &LD.states[static_cast<std::size_t>(L->state)];
        const float stateDt = dt * StateSpeed(*shown);
        float before = L->time;
        L->time += stateDt;
        // Only the base layer moves the object. During a transition the choice between the two
        // states is made further down, so nothing is added here.
        if (li == 0 && L->next < 0) {
            motion += shown->rootVelocity * stateDt;
            turn += shown->rootAngularSpeed * stateDt;
        }
        if (!fire(*shown, before, L->time))
            return;
        // Fetched again because a handler may have called Rebind, which rebuilds `layers` while
        // the controller stays the same and leaves the old pointer dangling.
        L = &layers[li];
        if (L->next >= 0) {
            const AnimatorStateData& dest = LD.states[static_cast<std::size_t>(L->next)];
            const float destDt = dt * StateSpeed(dest);
            const float destBefore = L->nextTime;
            L->nextTime += destDt;
            // Fades run on plain dt: the states' own speeds change how fast their clips run, not
            // how long the fade takes.
            L->transitionTime += dt;
            if (li == 0) {
                // Root motion follows whichever state counts more.
                const bool destCounts = L->transitionTime * 2.0f >= L->transitionDuration;
                // The whole step's motion comes from one state and is not mixed. In a 0.4 second
                // fade the destination takes over at 0.2 seconds.
                motion += (destCounts ? dest.rootVelocity * destDt : shown->rootVelocity * stateDt);
                turn += destCounts ? dest.rootAngularSpeed * destDt : shown->rootAngularSpeed * stateDt;
            }
            if (!fire(dest, destBefore, L->nextTime))
                return;
            L = &layers[li];
            // `next` is tested again because an event handler may have reset the layer.
            if (L->next >= 0 && L->transitionTime >= L->transitionDuration) {
                L->state = L->next;
                L->time = L->nextTime;
                L->next = -1;
                // The times now belong to the new state, so the exit time test below must start
                // from that state's own earlier time.
                before = destBefore;
            } else {
                // A running fade is not interrupted by the controller's transitions; only a queued
                // request can replace it.
                continue;
            }
        }
        // No transition in progress: look for one to start.
        const AnimatorStateData& current = LD.states[static_cast<std::size_t>(L->state)];
        const AnimatorTransition* chosen = nullptr;
        bool fromAny = false;
        // Transitions from any state are tried before the state's own, and within each list the
        // first match wins. Their exit time is measured on the state now playing.
        for (const AnimatorTransition& t : LD.anyStateTransitions) {
            if (!t.canTransitionToSelf && t.destination == L->state)
                continue;
            if (ExitTimeReached(current, t, before, L->time) && ConditionsHold(t)) {
                chosen = &t;
                fromAny = true;
                break;
            }
        }
        if (!chosen)
            for (const AnimatorTransition& t : current.transitions)
                if (ExitTimeReached(current, t, before, L->time) && ConditionsHold(t)) {
                    chosen = &t;
                    break;
                }
        // At most one of the controller's transitions starts per layer and step. After an instant
        // switch, the new state first advances in the next step.
        if (chosen)
            StartTransition(static_cast<int>(li), *chosen, fromAny);
    }

    // Poses: each layer that counts shows its state's clip, higher layers last.
    for (std::size_t li = 0; li < layers.size() && li < keep->layers.size(); ++li) {
        LayerRun& L = layers[li];
        // The weight only decides whether a layer poses at all; it is not passed to the sampler. A
        // later layer overwrites what earlier ones wrote to the same property.
        if (li > 0 && L.weight <= 0.0f)
            continue;
        const auto& states = keep->layers[li].states;
        if (states.empty())
            continue;
        // The pose changes over at the middle of a fade, by the same rule as root motion.
        const bool destShows = L.next >= 0 && L.transitionTime * 2.0f >= L.transitionDuration;
        const AnimatorStateData& s = states[static_cast<std::size_t>(destShows ? L.next : L.state)];
        if (!s.clip)
            continue;
        const float t = destShows ? L.nextTime : L.time;
        L.sampler.Sample(
            *s.clip, gameObject(),
            AnimationClip::LocalTime(t, s.clip->length(), s.loop ? WrapMode::Loop : WrapMode::ClampForever));
        // Sampling runs property setters, "GameObject.active" among them, so other code may have
        // run and the checks are repeated.
        if (!self || data != keep)
            return;
    }

    // Root motion, in the object's space.
    const Transform& tr = transform();
    // `motion` is in the object's own axes and is turned by its rotation. With the object turned
    // 90 degrees about y, one unit along z becomes one unit along x.
    lastDeltaPosition = tr.rotation() * motion;
    lastDeltaRotation = glm::angleAxis(turn * Mathf::Deg2Rad, Vector3(0.0f, 1.0f, 0.0f));
    // A paused step has no length to divide by, so its velocity is 0.
    lastVelocity = dt > 0.0f ? lastDeltaPosition / dt : Vector3(0.0f);

    // Gathered before any handler runs, since handlers may add or remove components. The Refs let
    // a behaviour destroyed by an earlier handler be skipped.
    std::vector<Ref<Behaviour>> movers, ik;
    GameObject& go = gameObject();
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(&go.GetComponentAt(i));
        if (!b || b->IsDestroyed() || !b->enabled())
            continue;
        if (b->GetType().callbacks.animatorMove)
            movers.emplace_back(b);
        if (b->GetType().callbacks.animatorIK)
            ik.emplace_back(b);
    }
    // A behaviour that handles OnAnimatorMove takes over root motion completely: the built-in
    // movement is then not applied, even with applyRootMotion set.
    if (!movers.empty()) {
        for (const Ref<Behaviour>& m : movers)
            if (Behaviour* b = m.Get())
                Lifecycle::Guard(*b, "OnAnimatorMove", [b] { b->OnAnimatorMove(); });
    } else if (applyRootMotion) {
        ApplyBuiltinRootMotion();
    }
    if (!self || ik.empty())
        return;
    // Layers are walked through `keep`, so the loop stays valid if a handler switches the
    // controller.
    for (std::size_t li = 0; li < keep->layers.size(); ++li) {
        if (!keep->layers[li].ikPass)
            continue;
        const int layerIndex = static_cast<int>(li);
        for (const Ref<Behaviour>& r : ik)
            if (Behaviour* b = r.Get())
                Lifecycle::Guard(*b, "OnAnimatorIK", [b, layerIndex] { b->OnAnimatorIK(layerIndex); });
        if (!self)
            return;
    }
}

// Where the last step's root motion takes the object from its present position, for example when
// read inside OnAnimatorMove.
Vector3 Animator::rootPosition() const { return transform().position() + lastDeltaPosition; }

Quaternion Animator::rootRotation() const { return lastDeltaRotation * transform().rotation(); }

void Animator::ApplyBuiltinRootMotion() {
    Transform& tr = transform();
    tr.SetPosition(tr.position() + lastDeltaPosition);
    // Multiplied from the left, so the turn is about the world's y axis and not the object's own.
    tr.SetRotation(lastDeltaRotation * tr.rotation());
}

// Weights outside 0 to 1 are clamped, so 1.5 is stored as 1.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    look.weight = Mathf::Clamp01(weight);
    look.bodyWeight = Mathf::Clamp01(bodyWeight);
    look.headWeight = Mathf::Clamp01(headWeight);
    look.eyesWeight = Mathf::Clamp01(eyesWeight);
    look.clampWeight = Mathf::Clamp01(clampWeight);
}

void Animator::SetLookAtPosition(const Vector3& position) { look.position = position; }

void Animator::Awake() { EnsureController(); }

void Animator::OnEnable() {
    detail::EnsureAnimationPhase();
    // Keeps the animator in the list once; a second entry would advance it twice per update.
    if (!listed) {
        Animators().items.push_back(this);
        listed = true;
    }
    // By default, enabling starts over, which also discards parameters and requests set while
    // disabled. Initialize is called even after EnsureController, because that does nothing when
    // the controller is already resolved.
    if (!keepAnimatorStateOnDisable || !initialized) {
        EnsureController();
        Initialize();
    }
}

// `listed` makes a second call do nothing, so OnDestroy can call this whether or not the animator
// was disabled before.
void Animator::OnDisable() {
    if (!listed)
        return;
    listed = false;
    Unlist(this);
}

void Animator::OnDestroy() { OnDisable(); }

void Animator::UpdateAll() {
    AnimatorList& list = Animators();
    // The count is taken up front: animators enabled during the pass are appended behind it and
    // first run in the next pass.
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n && i < list.items.size(); ++i) {
        Animator* a = list.items[i];
        if (!a || a->IsDestroyed() || !a->isActiveAndEnabled())
            continue;
        // The animator's speed scales time here, before Step, so it affects states, fades and
        // damping-free root motion alike.
        const float dt =
            (a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) *
            a->speed;
        Lifecycle::Guard(*a, "Update", [a, dt] { a->Advance(dt); });
    }
    // Empty slots are removed only after the walk, when shifting the rest can no longer skip
    // anyone.
    if (list.holes) {
        list.items.erase(std::remove(list.items.begin(), list.items.end(), nullptr), list.items.end());
        list.holes = false;
    }
}

} // namespace engine
