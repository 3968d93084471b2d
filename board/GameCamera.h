#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

namespace engine {
class Camera;
} // namespace engine

/// The board's orthographic camera. It fits the session's active area into the user-interface
/// rectangle marked by `FieldArea`, refits whenever the page framework reports a new screen size,
/// flies in to the board (`ShowField`) and slides away from it (`HideFieldRoutine`).
///
/// Movements run in unscaled time, so they go on while the game is paused, and never run
/// together: each waits until `animate` is clear before it starts. Without a current session the
/// fitted size is 0 and a refit does nothing; without a field area a refit does nothing and a show
/// movement waits until one is enabled.
class GameCamera : public engine::Behaviour {
    ENGINE_OBJECT(GameCamera, engine::Behaviour)

public:
    GameCamera() = default;

    /// The field camera, set when it starts; null once it is destroyed.
    inline static engine::Ref<GameCamera> main;
    /// The field camera's engine camera; null once it is destroyed (or when it has none).
    inline static engine::Ref<engine::Camera> camera;

    bool animate = false;                             // a show or hide movement is running
    engine::Vector3 targetPosition{0.0f, 0.0f, 0.0f}; // where the last show movement ends
    float targetSize = 0.0f;                          // fitted orthographic half-height, without ExtraFix
    float ExtraFix = 0.0f;                            // added to every orthographic size given (scene data)

    void Start() override;
    void OnDestroy() override;

    /// The fitted orthographic half-height for the current active area, screen and field area:
    /// the larger of the width and the height fits, with half a world unit to spare. 0 without a
    /// current session, and while the field area has no measured size (nothing to fit into).
    float GetTargetSize() const;
    /// Where the camera sees the active area's centre at the field area's anchored position, for
    /// the orthographic half-height `size`.
    engine::Vector3 GetTargetPosition(float size) const;
    /// Refits at once: the field area is measured again, the size and position jump to the fit.
    /// Nothing without a field area or a current session.
    void OnScreenResize();
    /// Puts the camera at (active width div 2, y, -10) with the orthographic size `size` + ExtraFix.
    void SetPosition(float y, float size);
    /// Computes `targetSize` and `targetPosition` now and starts the show movement toward them at
    /// `speed` cells per second of unscaled time, once no other movement runs. Without a field
    /// area the movement waits for one and then fits it.
    void ShowField(float speed);
    /// The hide movement, five units to the left in about 0.8 s of unscaled time, once no other
    /// movement runs. The caller runs it; it ends quietly when the camera is destroyed meanwhile.
    engine::Routine HideFieldRoutine();

    static constexpr float kDepth = -10.0f;

private:
    static engine::Routine ShowRoutine(engine::Ref<GameCamera> self, float speed, engine::Vector3 position, float size);
    static engine::Routine HideRoutine(engine::Ref<GameCamera> self);
    void SetSize(float size); // the engine camera's orthographic size, when there is one

    engine::EventToken resizeToken = 0; // our listener of UIAssistant::onScreenResize
};
