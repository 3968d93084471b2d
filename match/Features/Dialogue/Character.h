#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/ILiveContent.h"

#include <string_view>
#include <vector>

class CharacterPose;
class ContentAnimator;

/// A tutorial portrait with named poses. Its pose objects are found among its children
/// (inactive ones included) when it is registered, and all start off; `SetPose` shows one.
class Character : public ILiveContent {
    ENGINE_OBJECT(Character, ILiveContent)

public:
    Character() = default;

    engine::Ref<ContentAnimator> animator; // plays "Show" and "Hide"; null without one
    std::vector<engine::Ref<CharacterPose>> poses;
    engine::Ref<CharacterPose> currentPose; // null when no pose is shown

    void Initialize() override { FindPoses(); }
    /// Takes the animator, fills `poses` and switches every pose object off.
    void FindPoses();
    /// The first pose named `pose` becomes current (none when no name matches); only its
    /// object stays on.
    void SetPose(std::string_view pose);
    /// Object on, then "Show" played and awaited.
    engine::Routine Show();
    /// "Hide" played and awaited, then the object off.
    engine::Routine Hide();
    /// Whether the animator plays a clip.
    bool IsAnimating() const;
};
