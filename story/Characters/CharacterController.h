#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "story/Characters/SpecialAnimations.h"
#include "story/Data/EventRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class NavMeshAgent;
class SpriteRenderer;
class Text;
class Transform;
} // namespace engine

class CharacterRandomWalks;
class CharacterSitPlace;
class FoodCalloutAnimator;
class Locomotion;
class LookAt;
class RootMotionNavMesh;

/// A story character in the restaurant: a figure on the floor with a nav-mesh agent, an
/// animator ("Character" controller) and hand-held props.
///
/// - `WalkToPoint` walks it to a named place (a story walk: `isWalkingGameLogic` until it has
///   stopped there). The agent plans and turns the figure; with a `RootMotionNavMesh` the
///   animator's root motion moves it at the agent's speed. The walk ends once the agent, stopped
///   within its stopping distance, rests, even where the coupling then pulled it back out.
/// - `PlaySpecialAnimation` plays a special animation on the character's own animator layer
///   (`SpecialAnimLayerIndex`) and shows the prop it needs (`Phone`, `Broom`) 0.2 s later;
///   `ResetSepecialAnimation` ends it and hides the prop 0.5 s later.
/// - `ShowCallout` (a tap while the story is idle) shows the speech bubble with the character's
///   next line from the story data; "[PLAYER_NAME]" becomes the saved name in bold, the name
///   itself escaped so that markup typed into it shows as typed. The bubble hides 5 s of real
///   time after it was shown.
/// - The serving callouts (`SetupForFoodDemand`, `SetupWaitingForOrder`, `ClearCallouts`) are
///   for the serving mini-game.
///
/// Every reference may be null: a step that needs a missing part (agent, animator, bubble,
/// prop) is skipped. The bubble sits on a screen canvas of its own and is kept over the head.
class CharacterController : public engine::Behaviour {
    ENGINE_OBJECT(CharacterController, engine::Behaviour)

public:
    static constexpr const char* kPlayerNameToken = "[PLAYER_NAME]";
    static constexpr float kWalkSpeed = 0.7f;     // a story walk, or an idle walk while the story idles
    static constexpr float kBusyWalkSpeed = 2.0f; // an idle walk while the story is busy
    static constexpr float kHeadHeight = 1.7f;    // the bubble's point above the figure's feet

    CharacterController();
    ~CharacterController() override;

    std::vector<engine::Ref<engine::Transform>> points;
    int destPoint = 0;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> m_Animator;
    std::shared_ptr<Locomotion> m_Locomotion; // never set
    float m_Speed = 0.0f;
    float m_Direction = 0.0f;
    bool hasLog = false;
    engine::Ref<engine::GameObject> FoodDemandCallout;
    engine::Ref<engine::SpriteRenderer> FoodDemandItem;
    engine::Ref<engine::GameObject> OrderWaitingCallout;
    engine::Ref<FoodCalloutAnimator> OrderWaitingLoader;
    engine::Ref<engine::GameObject> HeadSpeechCallout; // the speech bubble
    engine::Ref<engine::Text> HeadSpeechText;
    engine::Ref<engine::GameObject> CookingCallout;
    ZLTData::Final::TimeManagement TimeManagementInfo; // the customer's serving row
    engine::Ref<CharacterSitPlace> characterSitPlace;
    engine::Ref<CharacterRandomWalks> characterRandomWalkController; // added when created

    /// The most recently created live character; null when it is gone.
    inline static engine::Ref<CharacterController> instace;

    bool isWalkingGameLogic = false; // a story walk runs
    engine::Quaternion DestinationRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Transform> walkingTargetLocator;
    bool isNew = false; // "InputMagnitude" and root motion; otherwise "Speed"
    bool TurningOnSpot = false;
    float CustomSpeedMultiplayer = 1.3f;
    SpecialAnimations SpecialAnimation = SpecialAnimations::NONE;
    CharacterLayerIndex SpecialAnimLayerIndex = CharacterLayerIndex::Corvin;
    engine::Ref<engine::GameObject> HandHeldFoodItem;
    engine::Ref<engine::GameObject> Broom;
    engine::Ref<engine::GameObject> Phone;
    std::vector<ZLTData::CharacterCallout> CharacterCalloutSpeeches; // taken from the story data on first use
    engine::Ref<RootMotionNavMesh> rootMotionNavMesh;
    float InitialDistance = 0.0f;
    engine::Vector3 initialTargetPos{0.0f, 0.0f, 0.0f};
    bool IsNearTarget = false;
    engine::Ref<LookAt> lookAt;
    float timeReached = 0.0f;
    engine::Vector3 worldDeltaPosition{0.0f, 0.0f, 0.0f};
    float startTime = 0.0f; // real time of the last walk order
    float acceleration = 0.15f;
    float deceleration = 100.0f;
    int HeadSpeechIndex = -1;            // the line last shown
    float HeadSpeechCoolDownTime = 5.0f; // real seconds
    float HeadSpeechShownTime = 0.0f;    // real time
    std::string playerName;              // the saved name, escaped, in bold markup

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    /// Walks to `locator` (a place 0.2 or nearer: nothing). Unless `skipLocatorOp`, a missing agent
    /// is looked up again first. Nothing without an agent on the nav mesh or without a place.
    void WalkToPoint(engine::Transform* locator, bool skipLocatorOp);
    void ShowCallout();
    void HasFood(bool hasfood);
    void PlaySpecialAnimation(SpecialAnimations clipName);
    void ResetSepecialAnimation();
    /// Hides the props, waits `delay` seconds of game time, then shows or hides the prop of `clipName`.
    engine::Routine EnableAnimationItem(SpecialAnimations clipName, bool show, float delay);
    void HideHandheldItems();
    void SetupForFoodDemand(const std::string& sprite);
    void SetupWaitingForOrder();
    void ClearCallouts();
    void OrderComplete();

    /// The animator float of the walking speed: "InputMagnitude" when `isNew`, else "Speed".
    const char* SpeedParameter() const { return isNew ? "InputMagnitude" : "Speed"; }
    /// The line's text as shown: every token replaced by `playerName`.
    std::string CalloutText(const std::string& speech) const;
    /// Whether the bubble is shown.
    bool BubbleShown() const;

private:
    void SetSpeed(float value);
    void PlaceBubble();
};
