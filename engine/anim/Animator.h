#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What the animator reports about the state a layer shows.
struct AnimatorStateInfo {
    int fullPathHash = 0; // "<layer>.<state path>"
    int shortNameHash = 0;
    int nameHash = 0; // the state path within its layer
    int tagHash = 0;
    float normalizedTime = 0.0f; // whole part: completed loops
    float length = 0.0f;         // seconds
    float speed = 1.0f;
    float speedMultiplier = 1.0f;
    bool loop = false;

    /// True when `stateName` is the state's name, its path in the layer or its full path.
    bool IsName(std::string_view stateName) const;
    bool IsTag(std::string_view tag) const;
};

struct AnimatorTransitionInfo {
    float normalizedTime = 0.0f; // progress of the transition, 0..1
    float duration = 0.0f;       // seconds
    bool anyState = false;
};

/// What `SetLookAtWeight` and `SetLookAtPosition` last received.
struct AnimatorLookAt {
    float weight = 0.0f;
    float bodyWeight = 0.0f;
    float headWeight = 1.0f;
    float eyesWeight = 0.0f;
    float clampWeight = 0.5f;
    Vector3 position{0.0f, 0.0f, 0.0f};
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

inline constexpr EnumName<AnimatorUpdateMode> kAnimatorUpdateModeNames[] = {
    {AnimatorUpdateMode::Normal, "Normal"}, {AnimatorUpdateMode::UnscaledTime, "UnscaledTime"}};
inline constexpr EnumTable<AnimatorUpdateMode> kAnimatorUpdateModeTable{"AnimatorUpdateMode", kAnimatorUpdateModeNames};
constexpr const EnumTable<AnimatorUpdateMode>& EnumTableOf(AnimatorUpdateMode) { return kAnimatorUpdateModeTable; }

/// The state-machine animator: a controller from the animation library with parameters and
/// layers of states, advanced at the frame's animation phase (in game time, or unscaled).
///
/// Each frame, for each layer: the shown state's time advances (and the destination's during a
/// transition), the states' events fire, then a finished transition lands or a new one starts
/// (any-state transitions first, then the state's own, in order; the first whose conditions
/// hold and whose exit time has come wins; the triggers it tests are consumed). States that
/// name a clip are sampled onto the object (no blending: the state shown, the destination once
/// a transition is half way). Then root motion: `OnAnimatorMove` on the object's Behaviours
/// that override it, or else, with `applyRootMotion`, the motion is applied to the transform.
/// Then `OnAnimatorIK(layer)` for every layer with an IK pass.
///
/// Enabling the animator (again) starts every layer at its default state with the parameters
/// at their defaults, unless `keepAnimatorStateOnDisable`. `Play` and `CrossFade` take effect
/// at the next update. With `logWarnings`, unknown parameters and states are logged.
class Animator : public Behaviour {
    ENGINE_OBJECT(Animator, Behaviour)

public:
    Animator();
    ~Animator() override;

    // Serialized.
    std::string controller; // the library controller's name
    bool applyRootMotion = false;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1.0f;
    bool logWarnings = true;
    bool keepAnimatorStateOnDisable = false;

    /// The controller in use; null without one.
    const AnimatorController* runtimeAnimatorController() const;
    /// Switches to the library controller `controllerName` ("" for none) and restarts.
    void SetController(std::string_view controllerName);
    void SetController(std::shared_ptr<const AnimatorController> data);

    /// CRC-32 of the text's bytes, as a signed number: the id of parameters and states.
    static int StringToHash(std::string_view text);

    void SetFloat(std::string_view paramName, float value);
    void SetFloat(int id, float value);
    /// Moves the float toward `value` as a critically damped spring with `dampTime` seconds of
    /// smoothing, over `deltaTime`; call once per frame. A damp time of 0 sets it at once.
    void SetFloat(std::string_view paramName, float value, float dampTime, float deltaTime);
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view paramName) const;
    float GetFloat(int id) const;
    void SetInteger(std::string_view paramName, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view paramName) const;
    int GetInteger(int id) const;
    void SetBool(std::string_view paramName, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view paramName) const;
    bool GetBool(int id) const;
    /// A trigger stays set until a transition that tests it fires, or `ResetTrigger`.
    void SetTrigger(std::string_view paramName);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view paramName);
    void ResetTrigger(int id);
    int parameterCount() const;

    int layerCount() const;
    std::string GetLayerName(int layer) const;
    /// -1 when there is no such layer.
    int GetLayerIndex(std::string_view layerName) const;
    /// The base layer always weighs 1.
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The destination of the transition in progress; all zero when none.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    bool HasState(int layer, int stateHash) const;

    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    /// Shows `stateName` from `normalizedTime` (from its start when not given) at the next
    /// update. A layer of -1 takes the first layer that has the state.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
    /// Starts a transition to `stateName` lasting a fraction of the current state's length.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = kKeepTime);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                              float normalizedTimeOffset = kKeepTime);

    /// Advances the animator by `deltaTime` seconds now, as the frame update does.
    void Advance(float deltaTime);
    /// Back to the default states with default parameters.
    void Rebind();

    // Root motion of the last update.
    Vector3 deltaPosition() const { return lastDeltaPosition; }
    Quaternion deltaRotation() const { return lastDeltaRotation; }
    /// Where the root goes with this update's motion: the transform's position plus deltaPosition.
    Vector3 rootPosition() const;
    Quaternion rootRotation() const;
    Vector3 velocity() const { return lastVelocity; }
    /// Moves the transform by this update's root motion (what happens without OnAnimatorMove).
    void ApplyBuiltinRootMotion();

    // Look-at, for OnAnimatorIK. The values are kept until changed (read them with `lookAt`).
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                         float clampWeight = 0.5f);
    void SetLookAtPosition(const Vector3& position);
    const AnimatorLookAt& lookAt() const { return look; }

    bool isInitialized() const { return initialized; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The frame's animation phase for every enabled animator (engine use).
    static void UpdateAll();

private:
    struct Param {
        float f = 0.0f;
        int i = 0;
        bool b = false;
        float velocity = 0.0f; // damping state
    };
    struct LayerRun {
        int state = 0;
        float time = 0.0f; // seconds in the shown state
        int next = -1;     // destination of the transition in progress
        float nextTime = 0.0f;
        float transitionTime = 0.0f;
        float transitionDuration = 0.0f;
        bool transitionFromAny = false;
        float weight = 0.0f;
        ClipSampler sampler;
    };
    struct Pending {
        int layer = 0;
        int state = 0;
        float normalizedTime = kKeepTime;
        bool fade = false;         // CrossFade rather than Play
        bool fixedDuration = true; // `duration` in seconds, else a fraction of the state shown
        float duration = 0.0f;
    };

    void EnsureController() const;
    void Initialize();
    int FindParam(std::string_view paramName, int id, AnimatorParameterType type, const char* operation) const;
    void Warn(const std::string& text) const;
    float StateSpeed(const AnimatorStateData& s) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void StartTransition(int layer, const AnimatorTransition& t, bool fromAny);
    void Step(float deltaTime);
    AnimatorStateInfo Info(int layer, int state, float time) const;
    bool Queue(std::string_view stateName, int stateHash, int layer, Pending request, const char* operation);

    mutable std::shared_ptr<const AnimatorController> data;
    mutable bool controllerResolved = false;
    std::vector<Param> params;
    std::string resolvedName; // `controller` as last resolved
    std::vector<LayerRun> layers;
    std::vector<Pending> pending;
    bool initialized = false;
    bool listed = false;
    mutable bool warnedNoController = false;
    Vector3 lastDeltaPosition{0.0f, 0.0f, 0.0f};
    Quaternion lastDeltaRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 lastVelocity{0.0f, 0.0f, 0.0f};
    AnimatorLookAt look;
};

} // namespace engine
