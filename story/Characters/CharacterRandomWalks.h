#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "story/Data/EventRecords.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
} // namespace engine

class CharacterController;

/// A character's idle routine from the story data: the `CharacterRandoms` rows of the current
/// area and the character's name (every "RandomCustomer..." object takes the rows of
/// "RandomCustomer"), in `Id` order. After every frame in which the character may idle and no
/// routine runs, a routine starts, but only with a `StartLocator` and at least two steps. The
/// routine waits 10 s of real time, then for each step with a walk target waits 3 s of game
/// time and plays the step's special animation for its duration; it ends as soon as the
/// character may no longer idle. The character adds this component to itself.
class CharacterRandomWalks : public engine::Behaviour {
    ENGINE_OBJECT(CharacterRandomWalks, engine::Behaviour)

public:
    static constexpr float kStartWait = 10.0f; // real time before the first step
    static constexpr float kStepWait = 3.0f;   // game time before each step's animation

    bool IsBusyIdling = false; // the routine runs
    engine::Ref<CharacterController> characterController;
    std::vector<ZLTData::CharacterRandom> CharacterRandoms; // this character's steps, in order
    bool IsOnStartPoint = false;
    engine::Ref<engine::Transform> StartLocator; // the routine runs only when it is set
    engine::Vector3 StartPositon{0.0f, 0.0f, 0.0f};
    int IdleStartDelay = 0;
    int idleIndex = 0;
    float IdleStartTime = 0.0f; // real time

    /// "Area_" and the larger of 1 and the saved "Quest", in two digits.
    static std::string CurrentArea();
    /// The name the rows use for an object: its own, or "RandomCustomer" for "RandomCustomer...".
    static std::string RowName(const std::string& objectName);
    /// The rows of `area` for `name` (any letter case), by `Id`; equal ids keep their order.
    static std::vector<ZLTData::CharacterRandom> StepsOf(const std::vector<ZLTData::CharacterRandom>& rows,
                                                         const std::string& area, const std::string& name);

    void Start() override;
    void LateUpdate() override;

    engine::Routine IdelingLoop();
    /// Walks to `locator`; reports true every frame while the walk runs and false when it has
    /// ended (at once without a place). Drive it by hand and read the value it yields.
    engine::Routine CharacterWalkTo(engine::Ref<engine::Transform> locator);

    /// Whether the story lets this character idle now.
    bool MayIdle() const;
};
