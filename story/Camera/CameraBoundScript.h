#pragma once

#include "engine/base/Math.h"
#include "engine/base/Rect.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

/// The rectangle the restaurant camera keeps its view inside. `_Bound` is in the object's local
/// units (only its width and height count), the object lying on the ground with its local x
/// toward the screen's right and its local y toward the screen's top. After every frame in which
/// the transform changed, the two world corners the camera clamps against are worked out again.
class CameraBoundScript : public engine::Behaviour {
    ENGINE_OBJECT(CameraBoundScript, engine::Behaviour)

public:
    /// The live bound: the one created last; null when it is gone.
    inline static engine::Ref<CameraBoundScript> instance;

    engine::Rect _Bound{0.0f, 0.0f, 10.0f, 10.0f};
    engine::Vector3 CameraClampTopLeftPosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 CameraClampBottomRightPosition{0.0f, 0.0f, 0.0f};

    const engine::Rect& Bound() const { return _Bound; }
    /// Sets the rectangle and works the corners out at once.
    void SetBound(const engine::Rect& bound);

    /// The corners from the current transform, now.
    void UpdateCorners();

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
};
