/*
 * Runs the life of an effect that flies to a target, as coroutines on the effect itself. Flight
 * moves it one step per frame, with the path supplied by the subclass through GetNewPosition, and
 * then hands over to Arrive. Arrive runs the callbacks, lets go of gravity, waits for Death and
 * the clip, and finally sets `isComplete`. The target, callbacks and settings should be in place
 * before Launch.
 */
#include "board/Effects/StrikeEffect.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Items/ISlotContent.h"
#include "board/Items/Presentation/ContentAnimator.h"
#include "board/Items/Presentation/ContentSound.h"

#include <glm/geometric.hpp>

#include <utility>

ENGINE_REGISTER(StrikeEffect) {
    type.Field("gravityLocker", &StrikeEffect::gravityLocker).Field("isKiteBomb", &StrikeEffect::isKiteBomb);
}

namespace {

// Below this squared distance the effect is on its target.
constexpr float kArrived = 1e-10f;

} // namespace

void StrikeEffect::SetTarget(engine::Transform& value) {
    target = engine::Ref<engine::Transform>(value);
    // Stored at once, so there is a place to fly to even if the target is destroyed before the
    // first frame of the flight.
    targetPosition = value.position();
}

void StrikeEffect::SetTarget(const engine::Vector3& value) { targetPosition = value; }

void StrikeEffect::Launch() { StartCoroutine(Flight()); }

std::vector<std::string> StrikeEffect::GetSoundNames() const { return {kOnAwake, kOnDeath}; }

std::vector<std::string> StrikeEffect::GetAnimationNames() const { return {kOnAwake, kOnDeath}; }

engine::Routine StrikeEffect::Death() { co_return; }

void StrikeEffect::FollowTarget() {
    if (const engine::Transform* followed = target.Get())
        targetPosition = followed->position();
}

void StrikeEffect::ReleaseChild(const char* childName) {
    engine::Transform* child = transform().Find(childName);
    if (!child)
        return;
    // As a sibling the child no longer moves with the effect.
    child->SetParent(transform().parent(), true);
    child->gameObject().SetActive(true);
}

void StrikeEffect::BeginFlight() {
    if (gravityLocker)
        ISlotContent::AddLocker(*this);
    if (ContentSound* sounds = sound.Get())
        sounds->Play(kOnAwake);
    if (ContentAnimator* clips = animator.Get())
        clips->Play(kOnAwake);
    ReleaseChild(kOnAwake);
}

engine::Routine StrikeEffect::Flight() {
    // The routine belongs to the effect and stops with it, so `this` stays valid across yields.
    BeginFlight();
    // Taken once, before the first step, because path formulas such as NodeEffect's measure from
    // it.
    startPosition = transform().position();
    while (true) {
        FollowTarget();
        transform().SetPosition(GetNewPosition(targetPosition));
        const engine::Vector3 left = targetPosition - transform().position();
        // Compared squared, so 1e-10 means within 0.00001 units. The test comes before the upward
        // nudge below, which would otherwise carry the effect off its target again.
        if (glm::dot(left, left) < kArrived)
            break;
        // NodeEffect computes each position afresh and so overwrites this nudge in the next frame,
        // while RocketEffect takes its next step from the nudged place.
        transform().SetPosition(transform().position() + engine::Vector3{0.0f, 1.0f, 0.0f} * engine::Time::deltaTime());
        co_yield engine::Yield();
    }
    engine::Routine arrival = Arrive();
    co_yield engine::Yield(std::move(arrival));
}

engine::Routine StrikeEffect::Arrive() {
    ReleaseChild(kOnDeath);
    if (ContentSound* sounds = sound.Get())
        sounds->Play(kOnDeath);
    if (ContentAnimator* clips = animator.Get())
        clips->Play(kOnDeath);
    if (onReach)
        onReach();
    if (!onReachRoutine.IsEmpty()) {
        // Moved into a local first, which hands the routine over for a single run.
        engine::Routine reached = std::move(onReachRoutine);
        co_yield engine::Yield(std::move(reached));
    }
    // Gravity stays held through the callback and the reach routine, but not while the effect is
    // dying.
    ISlotContent::RemoveLocker(*this);
    engine::Routine dying = Death();
    co_yield engine::Yield(std::move(dying));
    // The reference is tested again each frame because the animator may vanish during the wait.
    while (animator && animator->IsPlaying())
        co_yield engine::Yield();
    isComplete = true;
}
