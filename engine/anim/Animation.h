#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/runtime/Behaviour.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Which states a Play or CrossFade stops (or fades out).
enum class PlayMode {
    StopSameLayer,
    StopAll,
};

/// The legacy clip player: named clips from the animation library, each with its own
/// `AnimationState`, advanced in game time at the frame's animation phase (after routines,
/// before LateUpdate): times move, events fire, curves are sampled onto the object tree.
///
/// - `Play` starts a clip (rewound only when it was not playing) and stops the others of its
///   layer; `CrossFade` fades the new clip in and the others out over a time, then stops them
///   (no blending: of two states driving one property, the heavier one wins).
/// - A once-clip stops at its end, after a last sample at its end pose, and rewinds. A
///   clamp-forever clip holds its end pose and keeps playing.
/// - Events fire once per pass, at the frame their time is reached, on every component of the
///   object that registered the method (see `AnimationEvents`).
/// - A disabled player does not advance by itself: the game can drive it with `SetTime` and
///   `Sample` (for example from a routine in unscaled time). `Play` and `CrossFade` enable it.
/// - `playAutomatically` plays the default clip when the player is enabled and nothing plays.
/// - A name the player lacks is "not playing"; `Play` of it logs once per name and fails.
class Animation : public Behaviour {
    ENGINE_OBJECT(Animation, Behaviour)

public:
    Animation();
    ~Animation() override;

    // Serialized.
    std::string clip;               // the default clip's name
    std::vector<std::string> clips; // library clips added under their own names
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default; // given to each state as it is made; Default keeps the clip's
    bool unscaledTime = false;             // advance in unscaled time (runs while the game is paused)

    /// Plays the default clip; false when there is none.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    bool Play(std::string_view clipName, PlayMode mode = PlayMode::StopSameLayer);
    /// Fades `clipName` in over `fadeLength` seconds and the others out (0 or less: `Play`).
    bool CrossFade(std::string_view clipName, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    /// Stops (and rewinds) every clip, or one.
    void Stop();
    void Stop(std::string_view clipName);
    void Rewind();
    void Rewind(std::string_view clipName);

    bool IsPlaying(std::string_view clipName) const;
    /// True while any clip plays.
    bool isPlaying() const;

    /// Poses the object as the playing clips are at their current times, without advancing
    /// them or firing events. Works on a disabled player.
    void Sample();
    /// Poses the object as clip `clipName` is at `time` (wrapped by the state's mode), whether the
    /// clip plays or not; false when the player lacks it.
    bool SampleAt(std::string_view clipName, float time);

    /// The state of `clipName`; null when the player lacks it.
    AnimationState* GetState(std::string_view clipName);
    const AnimationState* GetState(std::string_view clipName) const;
    AnimationState* operator[](std::string_view clipName) { return GetState(clipName); }
    /// The default clip's state; null without one.
    AnimationState* defaultState() { return GetState(clip); }

    /// Adds a library clip under its own name, or under `newName`. A clip the library lacks
    /// logs once and adds nothing (false). A name already present is replaced. The names in
    /// `clips` and `clip` are added by themselves at the first use after they change.
    bool AddClip(std::string_view clipName);
    bool AddClip(std::string_view clipName, std::string_view newName);
    /// Adds a clip made in code.
    void AddClip(std::shared_ptr<const AnimationClip> data, std::string_view newName);
    /// Removes the state (and the name from `clips`, or `clip`).
    void RemoveClip(std::string_view clipName);
    int GetClipCount() const;
    /// The states in the order they were added.
    std::vector<AnimationState*> states();

    /// Advances every playing clip by `deltaTime` (as the frame update does), firing events
    /// and sampling. For tests and for players driven by hand.
    void Advance(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The frame's animation phase for every enabled player (engine use).
    static void UpdateAll();

private:
    void EnsureStates() const;
    AnimationState* FindState(std::string_view clipName) const;
    AnimationState* Require(std::string_view clipName, const char* operation);
    void StopState(AnimationState& s);
    void Enable();
    void SampleStates();
    void BeginPlay(AnimationState& s);

    mutable bool statesBuilt = false;
    mutable std::vector<std::string> syncedClips; // `clips` and `clip` as last added
    mutable std::string syncedClip;
    mutable std::vector<std::unique_ptr<AnimationState>> stateList;
    unsigned playCounter = 0;
    bool enablingForPlay = false;
    bool listed = false;
};

namespace detail {
/// Adds the animation phase hook (clips, then animators, then skeletons) once.
void EnsureAnimationPhase();
} // namespace detail

} // namespace engine
