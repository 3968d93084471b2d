#pragma once

#include "engine/anim/Skeleton.h"
#include "engine/runtime/Behaviour.h"

#include <memory>
#include <string>

namespace engine {

/// The 2D skeletal animation component: a skeleton from the animation library (named
/// animations with durations, and skins) and the tracks that play its animations, advanced in
/// game time at the frame's animation phase. Only timing, queueing, events and the worn skin
/// are modelled; nothing is drawn.
class SkeletonAnimation : public Behaviour {
    ENGINE_OBJECT(SkeletonAnimation, Behaviour)

public:
    SkeletonAnimation();
    ~SkeletonAnimation() override;

    // Serialized.
    std::string skeletonDataAsset; // the library skeleton's name
    std::string initialSkinName;   // worn from the start ("" for none)
    std::string animationName;     // played on track 0 from the start ("" for none)
    bool loop = false;             // whether that animation loops
    float timeScale = 1.0f;
    bool unscaledTime = false; // advance in unscaled time

    /// The tracks and the skeleton; made from the data at the first use (or in Awake). A
    /// skeleton the library lacks logs once and gives empty data.
    SkeletonAnimationState& state();
    Skeleton& skeleton();
    /// Rebuilds both from `skeletonDataAsset`, dropping what played.
    void Initialize();
    bool valid() const { return hasData; }

    /// The animation playing on track 0; "" when none.
    std::string AnimationName();
    /// Plays `newName` on track 0 with the `loop` flag, unless it already plays there.
    void SetAnimationName(const std::string& newName);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The frame's animation phase for every enabled skeleton (engine use).
    static void UpdateAll();

private:
    void EnsureInitialized();

    std::unique_ptr<Skeleton> skeletonPtr;
    std::unique_ptr<SkeletonAnimationState> statePtr;
    bool hasData = false;
    bool listed = false;
};

} // namespace engine
