/*
 * Drives a story figure: its walks on the navigation mesh, its animator, its speech bubble, its
 * hand-held props and its order callouts. `WalkToPoint` gives the agent a destination and raises
 * `isWalkingGameLogic`; `Update` then follows the agent frame by frame and drops the flag,
 * together with `walkingTargetLocator`, once the agent has come to rest. `ShowCallout` opens the
 * bubble, `LateUpdate` keeps it over the head and `Update` closes it after its cool-down. Special
 * animations set the animator at once and switch their prop a little later in a routine.
 */
#include "story/Characters/CharacterController.h"

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include "story/Characters/CharacterRandomWalks.h"
#include "story/Characters/CharacterSitPlace.h"
#include "story/Characters/FoodCalloutAnimator.h"
#include "story/Characters/Locomotion.h"
#include "story/Characters/LookAt.h"
#include "story/Characters/RootMotionNavMesh.h"
#include "story/Controller/GameFlowManager.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER(CharacterController) {
    // The agent and the animator are the figure's own, looked up when it is created.
    type.Field("FoodDemandCallout", &CharacterController::FoodDemandCallout)
        .Field("FoodDemandItem", &CharacterController::FoodDemandItem)
        .Field("OrderWaitingCallout", &CharacterController::OrderWaitingCallout)
        .Field("OrderWaitingLoader", &CharacterController::OrderWaitingLoader)
        .Field("HeadSpeechCallout", &CharacterController::HeadSpeechCallout)
        .Field("HeadSpeechText", &CharacterController::HeadSpeechText)
        .Field("CookingCallout", &CharacterController::CookingCallout)
        .Field("characterSitPlace", &CharacterController::characterSitPlace)
        .Field("isNew", &CharacterController::isNew)
        .Field("TurningOnSpot", &CharacterController::TurningOnSpot)
        .Field("SpecialAnimLayerIndex", &CharacterController::SpecialAnimLayerIndex)
        .Field("HandHeldFoodItem", &CharacterController::HandHeldFoodItem)
        .Field("Broom", &CharacterController::Broom)
        .Field("Phone", &CharacterController::Phone)
        .Field("lookAt", &CharacterController::lookAt)
        .Field("acceleration", &CharacterController::acceleration)
        .Field("deceleration", &CharacterController::deceleration)
        .Field("HeadSpeechCoolDownTime", &CharacterController::HeadSpeechCoolDownTime);
}

namespace {

// An unset or destroyed reference is skipped, so a figure without some prop or callout can go
// through the same calls.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get())
        o->SetActive(shown);
}

// The moment the bubble opens and the check of its cool-down must use this same clock.
float Now() { return engine::Time::realtimeSinceStartup(); }

} // namespace

CharacterController::CharacterController() = default;
CharacterController::~CharacterController() = default;

// --- Creation ---

void CharacterController::Awake() {
    instace = engine::Ref<CharacterController>(this);
    // The name is escaped before the tags are added, so markup typed by the player shows as plain
    // text while the bold tags still work.
    playerName = "<B>" + engine::RichText::Escape(GameFlowManager::GetPlayerName()) + "</B>";
    if (!agent.IsValid())
        agent = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    if (engine::NavMeshAgent* a = agent.Get())
        a->radius = 0.26f;
    if (!m_Animator.IsValid())
        m_Animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    rootMotionNavMesh = engine::Ref<RootMotionNavMesh>(GetComponent<RootMotionNavMesh>());
    SetSpeed(0.0f);
    // A template may carry the idle routine already (so its copies match it); else it is added.
    CharacterRandomWalks* existing = GetComponent<CharacterRandomWalks>();
    CharacterRandomWalks& walks = existing ? *existing : gameObject().AddComponent<CharacterRandomWalks>();
    walks.characterController = engine::Ref<CharacterController>(this);
    characterRandomWalkController = engine::Ref<CharacterRandomWalks>(&walks);
}

void CharacterController::Start() {
    HideHandheldItems();
    // The bubble's own screen canvas is kept off in the template (a live screen canvas lays
    // itself out, which its copies would not match); it is switched on here.
    if (engine::GameObject* bubble = HeadSpeechCallout.Get())
        if (engine::Transform* holder = bubble->transform().parent();
            holder && holder->gameObject().GetComponent<engine::Canvas>() && &holder->gameObject() != &gameObject())
            holder->gameObject().SetActive(true);
    engine::Animator* animator = m_Animator.Get();
    if (!animator)
        return;
    animator->logWarnings = false;
    // Of layers 3 to 8 only the figure's own keeps its weight. With index 5 and seven layers,
    // layers 3, 4 and 6 get 0, layer 5 gets 1, and the loop stops before 7.
    const int own = static_cast<int>(SpecialAnimLayerIndex);
    for (int layer = 3; layer <= 8 && layer < animator->layerCount(); ++layer)
        animator->SetLayerWeight(layer, layer == own ? 1.0f : 0.0f);
}

void CharacterController::OnDestroy() {
    // A figure created later may have taken over the reference in its `Awake`; then it is left
    // alone.
    if (instace.Get() == this)
        instace = nullptr;
}

// This feeds the animation only; how fast the agent moves is set in `WalkToPoint`.
void CharacterController::SetSpeed(float value) {
    if (engine::Animator* animator = m_Animator.Get())
        animator->SetFloat(SpeedParameter(), value);
}

// --- Frame ---

void CharacterController::Update() {
    // The bubble is handled before anything else, because the early returns below would otherwise
    // leave it open while the figure rests or turns. Shown at 10 s with a cool-down of 4, it
    // closes in the first frame at or after 14 s.
    if (engine::GameObject* bubble = HeadSpeechCallout.Get();
        bubble && bubble->activeSelf() && Now() - HeadSpeechShownTime >= HeadSpeechCoolDownTime)
        bubble->SetActive(false);
    engine::NavMeshAgent* a = agent.Get();
    // The agent is off during a turn on the spot, so it cannot move or rotate the figure
    // meanwhile. The `SetEnabled(true)` below brings it back once the flag drops.
    if (TurningOnSpot) {
        SetSpeed(0.0f);
        if (a)
            a->SetEnabled(false);
        return;
    }
    if (!a)
        return;
    a->SetEnabled(true);
    if (!a->isOnNavMesh())
        return;
    if (a->hasPath()) {
        if (a->isStopped)
            a->acceleration = deceleration;
        if (a->remainingDistance() <= a->stoppingDistance) {
            a->acceleration = deceleration;
            a->isStopped = true;
            SetSpeed(0.0f);
        } else {
            a->acceleration = a->steeringTarget().z != 0.0f ? deceleration : acceleration;
        }
    }
    // While a path is still being computed, the remaining distance does not yet describe the new
    // walk and could pass for an arrival, hence the `pathPending` test.
    if (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance) {
        // A figure at rest with no walk to finish leaves here, which keeps it from the error at
        // the end.
        if (!isWalkingGameLogic || !walkingTargetLocator.IsValid())
            return;
        SetSpeed(0.0f);
        a->isStopped = true;
        // The walk ends only at exactly zero velocity, so the flag may stay up for some frames
        // while the agent brakes.
        if (a->velocity() == engine::Vector3(0.0f)) {
            isWalkingGameLogic = false;
            walkingTargetLocator = nullptr;
        }
        return;
    }
    // The agent stopped within its stopping distance, and the root-motion coupling then pulled
    // it back toward a figure that lagged behind, out of that distance. A stopped agent does not
    // move again: once it rests the walk has come as near as it can, and ends there.
    if (isWalkingGameLogic && walkingTargetLocator.IsValid() && a->isStopped &&
        a->velocity() == engine::Vector3(0.0f)) {
        SetSpeed(0.0f);
        isWalkingGameLogic = false;
        walkingTargetLocator = nullptr;
        return;
    }
    if (a->hasPath() || isWalkingGameLogic) {
        if (engine::Animator* animator = m_Animator.Get())
            animator->applyRootMotion = isNew;
        // The animator gets the agent's actual velocity, not its set speed, so the steps follow it
        // as it speeds up and brakes.
        SetSpeed(glm::length(a->velocity()));
        return;
    }
    // Reached with no path and no walk when a path is still pending or the remaining distance
    // exceeds the stopping distance.
    engine::Log::Error("Check behaviour of character on this special case.");
    SetSpeed(0.0f);
    a->SetEnabled(false);
}

// The bubble is placed after the frame's updates, when the figure has moved; placed earlier, it
// could trail behind the head.
void CharacterController::LateUpdate() { PlaceBubble(); }

void CharacterController::PlaceBubble() {
    engine::GameObject* bubble = HeadSpeechCallout.Get();
    if (!bubble || !bubble->activeInHierarchy())
        return;
    const engine::Camera* camera = engine::Camera::main();
    auto* rect = bubble->GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = bubble->GetComponentInParent<engine::Canvas>();
    if (!camera || !rect || !canvas)
        return;
    const engine::Vector3 head = transform().position() + engine::Vector3(0.0f, kHeadHeight, 0.0f);
    const engine::Vector3 screen = camera->WorldToScreenPoint(head);
    // Screen points are in pixels and the bubble's position is in canvas units, so each coordinate
    // is divided by this factor.
    const float scale = canvas->rootCanvas()->scaleFactor();
    // Written as a negation so that a factor that is not a number is turned away along with zero
    // and negative ones.
    if (!(scale > 0.0f))
        return;
    // Over the head, but kept whole on the screen when the figure stands near an edge.
    const float half = rect->rect().width * 0.5f;
    const float width = static_cast<float>(engine::Screen::width()) / scale;
    // With 1000 pixels and a scale of 2 the width is 500 units; a bubble 200 wide may then centre
    // between 100 and 400, and a head at pixel 100 (50 units) gives 100. A bubble as wide as the
    // screen or wider would turn the limits round, so it simply follows the head.
    const float x = width > 2.0f * half ? engine::Mathf::Clamp(screen.x / scale, half, width - half) : screen.x / scale;
    // The bubble's pivot is its centre: its lower edge sits on the head's point.
    rect->SetAnchoredPosition({x, screen.y / scale + rect->rect().height * 0.5f});
}

// --- Walks ---

void CharacterController::WalkToPoint(engine::Transform* locator, bool skipLocatorOp) {
    if (!skipLocatorOp) {
        const engine::NavMeshAgent* current = agent.Get();
        if (!current || !current->isOnNavMesh())
            agent = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    }
    if (!m_Animator.IsValid())
        m_Animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    if (!rootMotionNavMesh.IsValid())
        rootMotionNavMesh = engine::Ref<RootMotionNavMesh>(GetComponent<RootMotionNavMesh>());
    engine::NavMeshAgent* a = agent.Get();
    // Without a locator or an agent on the mesh, no walk starts and a running one is not
    // disturbed.
    if (!a || !a->isOnNavMesh() || !locator)
        return;
    walkingTargetLocator = engine::Ref<engine::Transform>(locator);
    const engine::Vector3 own = transform().position();
    const engine::Vector3 place = locator->position();
    // The target is taken at the figure's own height, so the distance is a level one: from (0, 0,
    // 0) to a place at (3, 2, 4) it is 5, not about 5.4. The agent itself gets the true place.
    initialTargetPos = engine::Vector3(place.x, own.y, place.z);
    InitialDistance = glm::distance(own, initialTargetPos);
    IsNearTarget = InitialDistance < 1.0f;
    // A place this close starts no walk, and the agent's destination stays as it was.
    if (InitialDistance < 0.2f)
        return;
    isWalkingGameLogic = true;
    a->SetDestination(place);
    const CharacterRandomWalks* walks = characterRandomWalkController.Get();
    const bool idling = walks && walks->IsBusyIdling;
    const GameFlowManager* flow = GameFlowManager::instance.Get();
    // The busy speed needs an idling figure while the game itself is not idling; without a live
    // controller the game counts as not idling.
    a->speed = idling && !(flow && flow->GameIdeling) ? kBusyWalkSpeed : kWalkSpeed;
    // The new walk starts from rest instead of carrying over the velocity of the last one.
    a->SetVelocity(engine::Vector3(0.0f));
    a->acceleration = acceleration;
    a->angularSpeed = 200.0f;
    // `Update` tests arrival against this value, so an idling figure counts as arrived a little
    // farther from its place.
    a->stoppingDistance = idling ? 0.5f : 0.4f;
    a->updateRotation = true;
    // `Update` leaves the agent stopped at the end of a walk; unless this is cleared, the new path
    // would not be followed.
    a->isStopped = false;
    a->SetEnabled(true);
    // Quest indexes 0 and 1 keep the radius given in `Awake`; from index 2 on the agent is
    // narrower.
    a->radius = GameFlowManager::GetCurrentQuestIndex() > 1 ? 0.16f : 0.26f;
    a->autoBraking = true;
    DestinationRotation = locator->rotation();
    startTime = Now();
    if (LookAt* look = lookAt.Get())
        look->ResetLookAt();
}

// --- Callouts ---

std::string CharacterController::CalloutText(const std::string& speech) const {
    std::string text = speech;
    const std::string token = kPlayerNameToken;
    // The search goes on behind the inserted name, so a player name that contains the token is not
    // replaced again and the loop ends.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + playerName.size())) {
        text.replace(at, token.size(), playerName);
    }
    return text;
}

bool CharacterController::BubbleShown() const {
    const engine::GameObject* bubble = HeadSpeechCallout.Get();
    // This asks for the bubble's own switch, so it can be true while a parent keeps the bubble
    // hidden.
    return bubble && bubble->activeSelf();
}

void CharacterController::ShowCallout() {
    const GameFlowManager* flow = GameFlowManager::instance.Get();
    if (!flow || !flow->GameIdeling)
        return;
    // The figure's lines are collected on the first call and kept. The speaker must equal the
    // object's name exactly, letter case included. When none is found, nothing is remembered and
    // the next call searches again.
    if (CharacterCalloutSpeeches.empty()) {
        const ZLTData::ZLT_Data* data = GameFlowManager::Data();
        if (!data)
            return;
        for (const ZLTData::CharacterCallout& line : data->CharacterCallouts)
            if (line.SpeakerName == gameObject().GetName())
                CharacterCalloutSpeeches.push_back(line);
        if (CharacterCalloutSpeeches.empty())
            return;
    }
    Show(HeadSpeechCallout, true);
    // Each call restarts the cool-down, even when the bubble is already open.
    HeadSpeechShownTime = Now();
    // The next line; after the last (or from an index out of range) the first again.
    const int count = static_cast<int>(CharacterCalloutSpeeches.size());
    // With three lines the index runs -1, 0, 1, 2 and back to 0; a stray 7 or -5 also gives 0.
    HeadSpeechIndex = HeadSpeechIndex < -1 || HeadSpeechIndex + 1 >= count ? 0 : HeadSpeechIndex + 1;
    const std::string text = CalloutText(CharacterCalloutSpeeches[static_cast<std::size_t>(HeadSpeechIndex)].Speech);
    if (engine::Text* label = HeadSpeechText.Get())
        label->SetText(text);
    // A bubble opened after this frame's `LateUpdate` would otherwise be drawn once at its former
    // place.
    PlaceBubble();
}

// --- Special animations and props ---

void CharacterController::HasFood(bool hasfood) {
    if (engine::Animator* animator = m_Animator.Get())
        animator->SetBool("HoldingFood", hasfood);
    Show(HandHeldFoodItem, hasfood);
}

void CharacterController::PlaySpecialAnimation(SpecialAnimations clipName) {
    engine::Animator* animator = m_Animator.Get();
    if (!animator)
        return;
    // `Start` gives this layer its weight only when the index lies between 3 and 8; without weight
    // the clip would not be seen.
    animator->SetLayerWeight(static_cast<int>(SpecialAnimLayerIndex), 1.0f);
    animator->SetInteger("SpecialAnimation", static_cast<int>(clipName));
    StartCoroutine(EnableAnimationItem(clipName, true, 0.2f));
}

void CharacterController::ResetSepecialAnimation() {
    engine::Animator* animator = m_Animator.Get();
    if (!animator)
        return;
    // The clip must be read before it is reset to 0, since the routine needs it to know which prop
    // to hide.
    const auto clip = static_cast<SpecialAnimations>(animator->GetInteger("SpecialAnimation"));
    animator->SetInteger("SpecialAnimation", 0);
    StartCoroutine(EnableAnimationItem(clip, false, 0.5f));
}

engine::Routine CharacterController::EnableAnimationItem(SpecialAnimations clipName, bool show, float delay) {
    // All items go before the delay, the food included, so the last clip's prop is not seen during
    // the next one.
    HideHandheldItems();
    if (delay > 0.0f)
        co_yield engine::WaitForSeconds(delay);
    // Hiding again after the delay matters when a reset quickly follows a start. With a start at 0
    // s and a reset at 0.1 s, the first routine still shows the phone at 0.2 s and the second
    // removes it at 0.6 s.
    if (clipName == SpecialAnimations::TALKING_CELLPHONE || clipName == SpecialAnimations::TAKING_PICTURES)
        Show(Phone, show);
    if (clipName == SpecialAnimations::CLEANING)
        Show(Broom, show);
    co_yield engine::WaitForEndOfFrame();
}

void CharacterController::HideHandheldItems() {
    Show(Phone, false);
    Show(Broom, false);
    Show(HandHeldFoodItem, false);
}

// --- Serving callouts ---

void CharacterController::SetupForFoodDemand(const std::string& /*sprite*/) {
    // The demand and waiting callouts exclude each other: this method and `SetupWaitingForOrder`
    // each show one and hide the other.
    Show(FoodDemandCallout, true);
    Show(OrderWaitingCallout, false);
}

void CharacterController::SetupWaitingForOrder() {
    // Both callouts are required; a figure lacking either keeps its collider as it was.
    if (!FoodDemandCallout.IsValid() || !OrderWaitingCallout.IsValid())
        return;
    Show(FoodDemandCallout, false);
    Show(OrderWaitingCallout, true);
    // The object and the component are both switched on, because the ring does not run while
    // either is off.
    if (FoodCalloutAnimator* ring = OrderWaitingLoader.Get()) {
        ring->gameObject().SetActive(true);
        ring->SetEnabled(true);
    }
    // With its collider off the figure is no longer hit by raycasts, so a tap on it finds nothing.
    // `ClearCallouts` does not switch it on again.
    if (engine::Collider* collider = GetComponent<engine::Collider>())
        collider->SetEnabled(false);
}

void CharacterController::ClearCallouts() {
    // The speech bubble is not touched here; it closes by its own cool-down.
    Show(FoodDemandCallout, false);
    Show(OrderWaitingCallout, false);
    Show(CookingCallout, false);
}

void CharacterController::OrderComplete() {
    // Only the collider changes; callouts still showing stay until `ClearCallouts`.
    if (engine::Collider* collider = GetComponent<engine::Collider>())
        collider->SetEnabled(false);
}
