#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <functional>
#include <string>

namespace engine {
class SkeletonAnimation;
} // namespace engine

/// Plays a renovation item's skeletal animation states on the engine's skeleton player. The
/// name of a state is also the name of the skeletal animation played for it.
class SpineAnimationTrigger : public engine::Behaviour {
    ENGINE_OBJECT(SpineAnimationTrigger, engine::Behaviour)

public:
    enum class ZLTAnimState { none = 0, animation = 1, idle = 2, loop = 3 };

    engine::Ref<engine::SkeletonAnimation> skeletonAnimation; // looked up among the children when not set
    bool Independant = false;
    std::function<void()> OnAnimationDone; // not used
    bool GoesToLoop = false;               // not used
    ZLTAnimState initialState = ZLTAnimState::none;
    ZLTAnimState animState = ZLTAnimState::none;
    ZLTAnimState animStateAfter = ZLTAnimState::none;
    std::string ParentId; // set by the item that loaded the trigger's option

    /// Shows the state the saved flag asks for: not played, an independent trigger plays and
    /// another shows `initialState`; played, the last state that is not `none`.
    void Start() override;
    /// Plays again each time the trigger is switched on.
    void OnEnable() override;

    /// Plays `animState` (its name is logged) with `animStateAfter` queued after it. Nothing
    /// without a skeleton or with `animState` none; an independent trigger also does nothing
    /// without the story controller or once it has been played.
    void PlayAnimation();
    /// `ParentId` for an independent trigger, else `ParentId` followed by the object's name.
    std::string GetAnimId() const;

    /// The skeleton player; null when there is none.
    engine::SkeletonAnimation* Skeleton();
};

inline constexpr engine::EnumName<SpineAnimationTrigger::ZLTAnimState> kZLTAnimStateNames[] = {
    {SpineAnimationTrigger::ZLTAnimState::none, "none"},
    {SpineAnimationTrigger::ZLTAnimState::animation, "animation"},
    {SpineAnimationTrigger::ZLTAnimState::idle, "idle"},
    {SpineAnimationTrigger::ZLTAnimState::loop, "loop"},
};
inline constexpr engine::EnumTable<SpineAnimationTrigger::ZLTAnimState> kZLTAnimStateTable{
    "SpineAnimationTrigger.ZLTAnimState", kZLTAnimStateNames};
constexpr const engine::EnumTable<SpineAnimationTrigger::ZLTAnimState>&
EnumTableOf(SpineAnimationTrigger::ZLTAnimState) {
    return kZLTAnimStateTable;
}
