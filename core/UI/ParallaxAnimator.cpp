/*
 * Poses an animation clip by screen position instead of by elapsed time. Awake settles the pivot
 * and finds the player, Start starts the clip and then disables the player, and each Update turns
 * the pivot's height into a clip time. The mapping itself is a static function without state, so
 * ParallaxTweenAnimator uses it too.
 */
#include "core/UI/ParallaxAnimator.h"

#include "engine/anim/Animation.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

ENGINE_REGISTER(ParallaxAnimator) {
    type.Field("parallaxCamera", &ParallaxAnimator::parallaxCamera)
        .Field("pivot", &ParallaxAnimator::pivot)
        .Field("start", &ParallaxAnimator::start)
        .Field("end", &ParallaxAnimator::end)
        .Field("linear", &ParallaxAnimator::linear)
        .Field("curve", &ParallaxAnimator::curve);
}

std::optional<float> ParallaxAnimator::Progress(const engine::Camera* camera, const engine::Transform* pivot,
                                                float start, float end, bool linear,
                                                const engine::AnimationCurve& curve) {
    if (!camera || !pivot)
        return std::nullopt;
    const float height = static_cast<float>(engine::Screen::height());
    const float fraction = camera->WorldToScreenPoint(pivot->position()).y / height;
    // With start 0.25 and end 0.75, a pivot at 540 of 1080 pixels gives fraction 0.5 and t 0.5. A
    // reversed range works as well, since both differences change sign.
    const float span = end - start;
    // An empty range is a step at `start` instead of a division by zero.
    float t = span != 0.0f ? (fraction - start) / span : (fraction < start ? 0.0f : 1.0f);
    if (!linear)
        t = curve.Evaluate(t);
    return t;
}

engine::Camera* ParallaxAnimator::ResolveCamera() const {
    if (engine::Camera* camera = parallaxCamera.Get())
        return camera;
    return engine::Camera::main();
}

void ParallaxAnimator::Awake() {
    if (!pivot)
        pivot = &transform();
    animation = GetComponent<engine::Animation>();
}

void ParallaxAnimator::Start() {
    if (!animation)
        return;
    animation->Play();
    // Disabled, the player no longer advances the clip; Update poses it instead.
    animation->SetEnabled(false);
}

void ParallaxAnimator::Update() {
    if (!animation)
        return;
    const engine::AnimationState* state = animation->defaultState();
    if (!state)
        return;
    const std::optional<float> t = Progress(ResolveCamera(), pivot.Get(), start, end, linear, curve);
    // The progress is not clamped here: 1.5 on a clip of 2 seconds asks for the pose at 3 seconds.
    if (t)
        animation->SampleAt(animation->clip, *t * state->length());
}
