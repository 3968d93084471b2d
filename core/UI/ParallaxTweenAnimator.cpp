/*
 * Blends the object's local position, z rotation, scale and sprite colour between two stored sets
 * of values, driven by the pivot's height on screen. LateUpdate gets the progress from
 * ParallaxAnimator::Progress and hands it to Apply, which writes just the channels whose flags are
 * on. The pivot's last position and the last progress are remembered, so a frame that changes
 * neither ends early. The other methods edit the endpoints, by swapping them or by capturing the
 * object's present pose.
 */
#include "core/UI/ParallaxTweenAnimator.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "core/UI/ParallaxAnimator.h"

#include <cmath>
#include <utility>

ENGINE_REGISTER(ParallaxTweenAnimator) {
    type.Field("parallaxCamera", &ParallaxTweenAnimator::parallaxCamera)
        .Field("pivot", &ParallaxTweenAnimator::pivot)
        .Field("start", &ParallaxTweenAnimator::start)
        .Field("end", &ParallaxTweenAnimator::end)
        .Field("linear", &ParallaxTweenAnimator::linear)
        .Field("curve", &ParallaxTweenAnimator::curve)
        .Field("position", &ParallaxTweenAnimator::position)
        .Field("startPosition", &ParallaxTweenAnimator::startPosition)
        .Field("endPosition", &ParallaxTweenAnimator::endPosition)
        .Field("rotation", &ParallaxTweenAnimator::rotation)
        .Field("startRotation", &ParallaxTweenAnimator::startRotation)
        .Field("endRotation", &ParallaxTweenAnimator::endRotation)
        .Field("scale", &ParallaxTweenAnimator::scale)
        .Field("startScale", &ParallaxTweenAnimator::startScale)
        .Field("endScale", &ParallaxTweenAnimator::endScale)
        .Field("color", &ParallaxTweenAnimator::color)
        .Field("startColor", &ParallaxTweenAnimator::startColor)
        .Field("endColor", &ParallaxTweenAnimator::endColor);
}

// From 350 to 10 the raw difference is -340, which becomes 20, so t 0.5 gives 360 rather than 180.
// The result is not wrapped back into 0..360.
float ParallaxTweenAnimator::LerpAngle(float from, float to, float t) {
    // The difference brought into -180..180 so the turn takes the shorter way.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    else if (delta < -180.0f)
        delta += 360.0f;
    return from + delta * engine::Mathf::Clamp01(t);
}

void ParallaxTweenAnimator::Awake() {
    if (!pivot)
        pivot = &transform();
}

void ParallaxTweenAnimator::LateUpdate() {
    const engine::Transform* p = pivot.Get();
    engine::Camera* camera = parallaxCamera.Get() ? parallaxCamera.Get() : engine::Camera::main();
    if (!p || !camera)
        return;
    const engine::Vector3 now = p->position();
    if (lastPivot && *lastPivot == now)
        return;
    lastPivot = now;
    const std::optional<float> t = ParallaxAnimator::Progress(camera, p, start, end, linear, curve);
    // Compared before clamping, so a pivot moving beyond the range still reaches Apply, which then
    // writes the same endpoint again.
    if (!t || (lastT && *lastT == *t))
        return;
    lastT = *t;
    Apply(*t);
}

void ParallaxTweenAnimator::Apply(float t) {
    // Progress may leave 0..1; clamping holds each channel at its endpoint instead of
    // extrapolating past it.
    t = engine::Mathf::Clamp01(t);
    engine::Transform& self = transform();
    if (position)
        self.SetLocalPosition(startPosition + (endPosition - startPosition) * t);
    if (rotation) {
        // Only z is driven, so x and y are read back and written unchanged.
        engine::Vector3 euler = self.localEulerAngles();
        euler.z = LerpAngle(startRotation, endRotation, t);
        self.SetLocalEulerAngles(euler);
    }
    if (scale)
        self.SetLocalScale(startScale + (endScale - startScale) * t);
    if (color)
        if (auto* sprite = GetComponent<engine::SpriteRenderer>())
            sprite->color = engine::Color::Lerp(startColor, endColor, t);
}

void ParallaxTweenAnimator::Inverse() {
    std::swap(startPosition, endPosition);
    std::swap(startScale, endScale);
}

ParallaxTweenAnimator::Values ParallaxTweenAnimator::Current() const {
    const engine::Transform& self = transform();
    // The colour stays empty without a sprite renderer, which tells the capturing methods to keep
    // their stored colour.
    Values v{self.localPosition(), self.localScale(), self.localEulerAngles().z, std::nullopt};
    if (const auto* sprite = GetComponent<engine::SpriteRenderer>())
        v.color = sprite->color;
    return v;
}

// Captures every channel whatever its flag says, so a channel switched on later starts from this
// pose.
void ParallaxTweenAnimator::GetStartFromCurrent() {
    const Values v = Current();
    startPosition = v.position;
    startRotation = v.rotation;
    startScale = v.scale;
    if (v.color)
        startColor = *v.color;
}

void ParallaxTweenAnimator::GetEndFromCurrent() {
    const Values v = Current();
    endPosition = v.position;
    endRotation = v.rotation;
    endScale = v.scale;
    if (v.color)
        endColor = *v.color;
}
