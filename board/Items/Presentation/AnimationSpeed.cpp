/*
 * Drives the object's default clip with its own speed and start point. Start looks up the player
 * and sets the clip's state; Update does nothing unless real time is asked for, and then moves and
 * poses the clip by hand.
 */
#include "board/Items/Presentation/AnimationSpeed.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/Time.h"

ENGINE_REGISTER(AnimationSpeed) {
    type.Field("speed", &AnimationSpeed::speed)
        .Field("offset", &AnimationSpeed::offset)
        .Field("realTimeScale", &AnimationSpeed::realTimeScale);
}

void AnimationSpeed::Start() {
    anim = engine::Ref<engine::Animation>(GetComponent<engine::Animation>());
    engine::Animation* player = anim.Get();
    if (!player)
        return;
    state = player->clip;
    if (engine::AnimationState* clipState = player->GetState(state)) {
        clipState->SetSpeed(speed);
        // The offset is a fraction: 0.25 on a 2 s clip starts it at 0.5 s.
        clipState->SetTime(offset * clipState->length());
    }
}

void AnimationSpeed::Update() {
    if (!realTimeScale)
        return;
    engine::Animation* player = anim.Get();
    engine::AnimationState* clipState = player ? player->GetState(state) : nullptr;
    if (!clipState)
        return;
    // Speed is applied here by hand, since the disabled player no longer applies it: 0.02 s at
    // speed 2 adds 0.04 s.
    const float time = clipState->time() + engine::Time::unscaledDeltaTime() * speed;
    clipState->SetTime(time);
    player->SampleAt(state, time);
    player->SetEnabled(false);
}
