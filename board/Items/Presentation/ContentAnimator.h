#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class SkeletonAnimation;
} // namespace engine

/// Plays a piece's clips by logical name ("Awake", "Landing", "Destroying", ...). The names map
/// to library clips played on the object's clip player (`Animation`), which is disabled as soon
/// as the object is made so that it samples only what is played. A piece with a skeleton on its
/// object or below plays the skeleton instead, and only for the four skeletal names. A name the
/// component does not list does nothing.
class ContentAnimator : public engine::Behaviour {
    ENGINE_OBJECT(ContentAnimator, engine::Behaviour)

public:
    /// A logical name and the library clip it plays.
    struct Clip {
        ENGINE_STRUCT(Clip)
        std::string name;
        std::string clip; // library clip name; "" leaves the entry out
    };

    static constexpr std::array<const char*, 4> skeletonAnimNames{"Awake", "Destroying", "Idle", "Landing"};

    ContentAnimator() = default;

    // --- Settings (template data) ---
    std::vector<Clip> clips;
    bool ignoreTimeScale = false; // the current clip goes on in real time while the game is paused

    // --- State ---
    std::optional<std::string> current_clip;         // last name played; none after Stop or a Complete
    engine::Ref<engine::Animation> anim;             // the object's clip player; null when it has none
    engine::Ref<engine::SkeletonAnimation> skeleton; // skeleton on the object or below; null when none

    /// Finds the players, disables the clip player and adds every listed clip to it.
    void Awake() override;
    /// Moves the current clip on by the real frame time while the game is paused (`ignoreTimeScale`).
    void Update() override;

    void Play(std::string_view clipName);
    /// Plays and gives a wait that holds while the animation runs; already over for a name
    /// the component does not list.
    engine::WaitWhile PlayAndWait(std::string_view clipName);
    void Stop(std::string_view clipName);
    /// Lets a looping clip finish its cycle, then rewinds and stops it.
    void Complete(std::string_view clipName);
    /// Plays the clip once the clip player has stopped playing anything.
    void CompleteAndPlay(std::string_view clipName);
    /// Whether the clip player plays anything (a skeleton is not asked).
    bool IsPlaying() const;
    bool IsPlaying(std::string_view clipName) const;
    /// The first entry of `clips` with that name; null when none.
    const Clip* FindClip(std::string_view clipName) const;
    /// The sorted, distinct names the object's `IAnimated` components declare.
    std::vector<std::string> GetClipNames() const;

    /// The library clip mapped to a logical name; null when the name is not mapped.
    const std::string* MappedClip(std::string_view clipName) const;

private:
    engine::Routine CompleteRoutine(std::string clip);
    engine::Routine CompleteAndPlayRoutine(std::string clip);

    std::map<std::string, std::string, std::less<>> _clips; // logical name -> library clip
};
