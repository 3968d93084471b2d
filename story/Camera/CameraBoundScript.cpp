/*
 * Keeps two opposite world corners of the camera's rectangle up to date for other code to read
 * through `instance`.
 */
#include "story/Camera/CameraBoundScript.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/Transform.h"

ENGINE_REGISTER(CameraBoundScript) {
    type.Property(
        "_Bound",
        [](const CameraBoundScript& b) {
            return engine::Vector4(b._Bound.x, b._Bound.y, b._Bound.width, b._Bound.height);
        },
        [](CameraBoundScript& b, const engine::Vector4& v) { b._Bound = engine::Rect(v.x, v.y, v.z, v.w); });
}

void CameraBoundScript::Awake() {
    instance = engine::Ref<CameraBoundScript>(this);
    UpdateCorners();
}

void CameraBoundScript::OnDestroy() {
    // A newer bound may have taken over `instance`, and its reference must survive this one's end.
    if (instance.Get() == this)
        instance = nullptr;
}

void CameraBoundScript::SetBound(const engine::Rect& bound) {
    _Bound = bound;
    UpdateCorners();
}

void CameraBoundScript::UpdateCorners() {
    const engine::Transform& t = transform();
    // With the default 10 by 10 rectangle, no rotation and scale 1, v is (-5, 5, 0); the opposite
    // corner is its mirror image.
    const engine::Vector3 v = t.TransformVector({-0.5f * _Bound.width, 0.5f * _Bound.height, 0.0f});
    CameraClampTopLeftPosition = t.position() + v;
    CameraClampBottomRightPosition = t.position() - v;
}

void CameraBoundScript::LateUpdate() {
    engine::Transform& t = transform();
    if (!t.hasChanged)
        return;
    UpdateCorners();
    t.hasChanged = false;
}
