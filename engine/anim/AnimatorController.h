#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/base/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

inline constexpr EnumName<AnimatorParameterType> kAnimatorParameterTypeNames[] = {
    {AnimatorParameterType::Float, "Float"},
    {AnimatorParameterType::Int, "Int"},
    {AnimatorParameterType::Bool, "Bool"},
    {AnimatorParameterType::Trigger, "Trigger"}};
inline constexpr EnumTable<AnimatorParameterType> kAnimatorParameterTypeTable{"AnimatorParameterType",
                                                                              kAnimatorParameterTypeNames};
constexpr const EnumTable<AnimatorParameterType>& EnumTableOf(AnimatorParameterType) {
    return kAnimatorParameterTypeTable;
}

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1; // index into the controller's parameters
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destination = -1; // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f; // normalized time of the source state
    float duration = 0.0f; // seconds, or a fraction of the source state's length
    bool hasFixedDuration = true;
    float offset = 0.0f;             // normalized time the destination starts at
    bool canTransitionToSelf = true; // any-state transitions only
};

struct AnimatorStateData {
    std::string name;      // the path within the layer: "Idle", or "Locomotion.Idle" in a sub-machine
    std::string shortName; // the part after the last dot
    std::string fullPath;  // "<layer>.<name>"
    int shortNameHash = 0;
    int fullPathHash = 0;
    int nameHash = 0; // hash of `name`
    std::string tag;
    int tagHash = 0;
    float length = 1.0f;
    float speed = 1.0f;
    int speedParameter = -1; // a float parameter that multiplies the speed; -1 for none
    bool loop = false;
    std::shared_ptr<const AnimationClip> clip; // sampled onto the object while the state shows; may be null
    std::vector<AnimationEvent> events;        // the clip's and the state's own, in time order
    Vector3 rootVelocity{0.0f, 0.0f, 0.0f};    // root motion, local units per second
    float rootAngularSpeed = 0.0f;             // root motion, degrees per second about the up axis
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayerData {
    std::string name;
    float defaultWeight = 0.0f; // the base layer always counts fully
    bool ikPass = false;        // OnAnimatorIK runs for this layer
    int defaultState = 0;
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorTransition> anyStateTransitions;
};

/// An animator's state machines and parameters, from the animation library.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayerData> layers;

    /// Index of the parameter with this hash; -1 when none.
    int FindParameter(int nameHash) const;
    /// Index of the state in `layer` whose short name, path or full path hashes to `hash`.
    int FindState(int layer, int hash) const;
};

} // namespace engine
