#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <functional>
#include <limits>
#include <string>

namespace engine {
class Camera;
class EventSystem;
class GameObject;
class Transform;
} // namespace engine

/// The restaurant's camera: an orthographic camera looking down at an angle, which the player
/// pans by dragging (with a glide after release) and zooms by pinching or with the wheel, kept
/// inside the rectangle of `CameraBoundScript`. Cut scenes move it with `Follow`, `ZoomTo` and
/// `ShakeCamera`. Taps and drags on scene items are reported through five callbacks.
///
/// Every frame either a programmed zoom runs, or (unless a follow runs or the pointer is over
/// the interface) the input steps run in this order: item tap, item move, ground tap, pan, zoom.
/// A step whose ground point misses the ground collider is skipped, so the camera never takes
/// an infinite position.
class CameraManager : public engine::Behaviour {
    ENGINE_OBJECT(CameraManager, engine::Behaviour)

public:
    /// What an input callback receives; valid for the call only.
    struct CameraEvent {
        engine::Vector3 point{0.0f, 0.0f, 0.0f};  // the ground point
        engine::Ref<engine::GameObject> baseItem; // may be null
    };
    enum class RaycastTarget { BASE_ITEM = 0, GROUND = 1 };
    /// The drag stop passes null; every other callback an event.
    using Callback = std::function<void(const CameraEvent*)>;

    static constexpr float kRayLength = 1000.0f;
    /// The wheel value of one notch of the mouse wheel.
    static constexpr float kWheelStep = 0.1f;
    inline static const engine::Vector3 positiveInfinityVector{std::numeric_limits<float>::infinity(),
                                                               std::numeric_limits<float>::infinity(),
                                                               std::numeric_limits<float>::infinity()};

    /// The live camera manager: the one created last; null when it is gone.
    inline static engine::Ref<CameraManager> instance;

    CameraManager();

    engine::Ref<engine::Camera> MainCamera;
    engine::Ref<engine::EventSystem> EventSystem; // the interface test asks the engine's dispatcher
    Callback OnItemTap, OnItemDragStart, OnItemDrag, OnItemDragStop, OnTapGround; // empty unless assigned
    int _layerMaskBaseItemCollider = 0;
    int _layerMaskGroundCollider = 0;
    int _layerMaskWalkTarget = 0;
    float screenRatio = 0.0f; // screen width over height, taken when constructed
    engine::Vector2 _defaultTouchPos{9999.0f, 9999.0f};
    float _minimumMoveDistanceForItemMove = 0.2f; // world units
    float _maxZoomFactor = 12.0f;
    float _minZoomFactor = 2.0f;
    float _clampZoomOffset = 1.0f; // width of the soft band inside the limits
    engine::Vector3 _tapItemStartPos = positiveInfinityVector;
    engine::Vector3 _tapGroundStartPosition{0.0f, 0.0f, 0.0f};
    bool _isTappedBaseItem = false;
    bool _isDraggingBaseItem = false;
    bool _isPanningScene = false;
    engine::Ref<engine::GameObject> _selectedBaseItem;
    bool isMovingToPoint = false; // a follow runs: input waits
    bool isZooming = false;       // a programmed zoom runs: input waits
    engine::Vector3 targetPosition{0.0f, 0.0f, 0.0f};
    float targetDuration = 1.0f; // seconds
    float targetZoom = 6.0f;
    engine::Vector3 Point{0.0f, 0.0f, 0.0f};
    engine::Vector3 start{0.0f, 0.0f, 0.0f};
    engine::Vector3 Difference{0.0f, 0.0f, 0.0f}; // what is left of a follow, on the ground
    float timer = 0.0f;                           // time a programmed move has run
    engine::Ref<engine::Transform> CamHolder;
    float followTime = 1.0f;
    float startTime = 0.0f; // real time
    engine::Ref<engine::GameObject> _tapStartRaycastedItem;
    bool _isDragItemStarted = false;
    bool _baseItemMoved = false;
    int _previousTouchCount = 0;
    bool _touchCountChanged = false;
    engine::Vector2 _touchPosition{0.0f, 0.0f}; // screen point of the pan
    bool _canPan = false;
    bool _isPanningSceneStarted = false;
    engine::Vector3 _touchPoint1{0.0f, 0.0f, 0.0f};
    engine::Vector3 _touchPoint2{0.0f, 0.0f, 0.0f};
    bool _isZoomingStarted = false;
    float _previousPinchDistance = 0.0f; // ground units
    float _oldZoom = -1.0f;
    engine::Vector3 _previousPanPoint{0.0f, 0.0f, 0.0f};
    engine::Vector3 _panVelocity{0.0f, 0.0f, 0.0f}; // world units per frame
    float _shakeAmount = 5.0f;
    float _shakeDuration = 1.0f;
    bool _isShaking = false;
    engine::Vector3 _originalPos{0.0f, 0.0f, 0.0f};

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// Whether the pointer is over the interface; never while an item is dragged or a pan runs.
    bool IsUsingUI() const;

    /// One step of a programmed move toward `target` (called every frame by cut scenes).
    /// `duration` text that is not a number counts as 0; it is read times 3.
    void Follow(const engine::Vector3& target, const std::string& duration, bool FastForward);
    void Follow(const engine::Vector3& target, float duration, bool FastForward);
    /// Starts a programmed zoom over three times `duration`; 0 or less reaches it in the first frame.
    void ZoomTo(float zoom, float duration);
    /// The same from texts; one that is not a number counts as 0.
    void ZoomTo(const std::string& zoom, const std::string& duration);
    void FocusItem(const engine::Vector3& position);
    void ShakeCamera();
    /// A shake during a shake renews amount and duration only; the camera ends where the first began.
    void ShakeCamera(float amount, float duration);
    void setBaseItemSelected(engine::GameObject* item);

    /// The object of that layer under the screen point (pixels, bottom-left origin); null on a miss.
    engine::GameObject* _TryGetRaycastHitBaseItem(float x, float y) const;
    engine::GameObject* _TryGetRaycastHitWalkTarget(float x, float y) const;
    /// The ground point under the screen point, or `positiveInfinityVector`.
    engine::Vector3 _TryGetRaycastHitBaseGround(float x, float y) const;
    /// Touch count and touch 0's position on a phone; elsewhere 1 and the mouse while the
    /// primary button is held, else 0.
    void _GetTouches(int& count, engine::Vector2& touch0, engine::Vector2& touch1) const;

    /// Moves the camera back inside the bound (nothing without a bound or a camera).
    void ClampToBound();

private:
    engine::Camera* Cam() const;
    engine::GameObject* HitObject(float x, float y, int mask) const;
    void ItemTap();
    void ItemMove();
    void GroundTap();
    void CountTouches();
    void Pan();
    void Inertia();
    void Zoom();
    void Raise(const Callback& callback, const engine::Vector3& point, engine::GameObject* item) const;
    engine::Routine Shake();
};
