/*
 * Runs the restaurant camera: it turns mouse and touch input into item taps, item drags, ground
 * taps, panning and zooming, and carries out moves the story asks for. `Update` first finishes a
 * programmed zoom, then gives way to a programmed move or the UI, and only then handles input in a
 * fixed order. The handlers share flags such as `_isDraggingBaseItem` and
 * `_isPanningSceneStarted`, by which one gesture shuts out the others. Screen points become ground
 * points by ray cast, and an infinite vector marks a miss. Panning, inertia and input zoom end in
 * `ClampToBound`, which keeps the view inside the bound.
 */
#include "story/Camera/CameraManager.h"

#include "engine/base/NumberText.h"
#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/LayerMask.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/EventSystem.h"

#include "story/Camera/CameraBoundScript.h"
#include "story/World/RestaurantLayers.h"

#include <glm/geometric.hpp>

#include <cmath>

// `ShakeCamera` is overloaded, so the cast is needed to name the version without arguments.
ENGINE_REGISTER(CameraManager) {
    type.Field("MainCamera", &CameraManager::MainCamera)
        .Field("EventSystem", &CameraManager::EventSystem)
        .Field("_minimumMoveDistanceForItemMove", &CameraManager::_minimumMoveDistanceForItemMove)
        .Field("_maxZoomFactor", &CameraManager::_maxZoomFactor)
        .Field("_minZoomFactor", &CameraManager::_minZoomFactor)
        .Field("_clampZoomOffset", &CameraManager::_clampZoomOffset)
        .Field("targetDuration", &CameraManager::targetDuration)
        .Field("targetZoom", &CameraManager::targetZoom)
        .Field("followTime", &CameraManager::followTime)
        .Field("_shakeAmount", &CameraManager::_shakeAmount)
        .Field("_shakeDuration", &CameraManager::_shakeDuration)
        .Method("ShakeCamera", static_cast<void (CameraManager::*)()>(&CameraManager::ShakeCamera));
}

namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

// Ground casts that miss return `positiveInfinityVector`, so this is the test for "the ray hit the
// ground". Use it before measuring distances, because infinity minus infinity is NaN.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool OnPhone() {
    const engine::PlatformKind kind = engine::Application::platform();
    return kind == engine::PlatformKind::Android || kind == engine::PlatformKind::Ios;
}

// Text read as a number; 0 when it is not one.
float NumberOr0(const std::string& text) {
    const std::optional<float> value = engine::ParseFloat(text);
    return value && std::isfinite(*value) ? *value : 0.0f;
}

Vector2 Mouse() {
    const Vector3 m = Input::mousePosition();
    return {m.x, m.y};
}

} // namespace

CameraManager::CameraManager() {
    const float height = static_cast<float>(engine::Screen::height());
    // Width over height, for example 1920 / 1080 = 1.78. With no screen height it is 0, and `Zoom`
    // then skips the pinch, which divides by this value.
    screenRatio = height > 0.0f ? static_cast<float>(engine::Screen::width()) / height : 0.0f;
}

void CameraManager::Awake() {
    instance = engine::Ref<CameraManager>(this);
    // The ray casts below filter by these masks, so they must be set before the first input is
    // handled.
    _layerMaskBaseItemCollider = engine::LayerMask::GetMask(RestaurantLayers::BaseItemCollider);
    _layerMaskGroundCollider = engine::LayerMask::GetMask(RestaurantLayers::GroundCollider);
    _layerMaskWalkTarget = engine::LayerMask::GetMask(RestaurantLayers::WalkTargetCollider);
}

void CameraManager::OnDestroy() {
    // Clears the shared reference only if it still points here, so a manager that woke later keeps
    // its place.
    if (instance.Get() == this)
        instance = nullptr;
}

engine::Camera* CameraManager::Cam() const { return MainCamera.Get(); }

// --- Frame ---

void CameraManager::Update() {
    engine::Camera* camera = Cam();
    if (!camera)
        return;
    // While a programmed zoom runs, the method returns early and input is ignored.
    if (isZooming && std::fabs(camera->orthographicSize - targetZoom) > 0.05f) {
        timer += engine::Time::deltaTime();
        // A duration of 0 or less reaches the size at once (and never divides by it).
        const float fraction = targetDuration > 0.0f ? engine::Mathf::Clamp01(timer / targetDuration) : 1.0f;
        // The fraction applies to the distance still left, not to the distance at the start. From
        // size 10 to 4 with a duration of 3, a timer of 1.5 gives 0.5 and the size becomes 7; the
        // next frame starts from 7, so the approach is quicker than linear.
        camera->orthographicSize += (targetZoom - camera->orthographicSize) * fraction;
        return;
    }
    // Reached when no zoom runs or the size is within 0.05 of the target, which counts as arrived.
    // Input is handled again in this same frame.
    isZooming = false;
    if (isMovingToPoint || IsUsingUI())
        return;
    // The order matters on release. `ItemTap` must see `_isDraggingBaseItem` before `ItemMove`
    // clears it, or the end of a drag would count as a tap. `GroundTap` must see
    // `_isPanningSceneStarted` before `Pan` clears it, or the end of a pan would count as a ground
    // tap. `CountTouches` prepares the position and flags `Pan` reads.
    ItemTap();
    ItemMove();
    GroundTap();
    CountTouches();
    if (!_isDraggingBaseItem) {
        Pan();
        Zoom();
    }
}

bool CameraManager::IsUsingUI() const {
    // A drag or pan already under way keeps the input even when the pointer passes over a button;
    // otherwise it would stall there.
    if (_isDraggingBaseItem || _isPanningSceneStarted)
        return false;
    // Without touches the mouse pointer, id -1, is asked. With touches the first finger decides,
    // and any hit in the UI ray cast blocks the camera.
    if (Input::touchCount() == 0)
        return engine::EventSystem::IsPointerOverGameObject(-1);
    return !engine::EventSystem::RaycastAll(Input::GetTouch(0).position).empty();
}

// --- Items and the ground ---

void CameraManager::Raise(const Callback& callback, const Vector3& point, engine::GameObject* item) const {
    if (!callback)
        return;
    // The event lives on this stack frame and the callback gets its address, so a listener must
    // copy what it wants to keep.
    CameraEvent event;
    event.point = point;
    event.baseItem = engine::Ref<engine::GameObject>(item);
    callback(&event);
}

void CameraManager::ItemTap() {
    if (!Input::GetMouseButtonUp(0) || _isPanningSceneStarted || _isDraggingBaseItem)
        return;
    const Vector2 m = Mouse();
    engine::GameObject* item = _TryGetRaycastHitWalkTarget(m.x, m.y);
    // A tap that hits no item drops the selection, which also lets `GroundTap` handle this same
    // release.
    if (!item) {
        _selectedBaseItem = nullptr;
        _isTappedBaseItem = false;
        return;
    }
    _selectedBaseItem = engine::Ref<engine::GameObject>(item);
    _isTappedBaseItem = true;
    // The ground point is infinite when the item was hit but the ground behind it was not, so
    // listeners should check it.
    Raise(OnItemTap, _TryGetRaycastHitBaseGround(m.x, m.y), item);
}

void CameraManager::ItemMove() {
    const Vector2 m = Mouse();
    if (Input::GetMouseButtonDown(0)) {
        // Remembers where and on what the press began. Both are compared while the button is held,
        // to tell a drag from a press that just stays put.
        _tapItemStartPos = _TryGetRaycastHitBaseGround(m.x, m.y);
        _tapStartRaycastedItem = engine::Ref<engine::GameObject>(_TryGetRaycastHitBaseItem(m.x, m.y));
        _isDragItemStarted = false;
        _isDraggingBaseItem = false;
    } else if (Input::GetMouseButton(0)) {
        engine::GameObject* selected = _selectedBaseItem.Get();
        // An item can be dragged only if it was selected before, by a tap or
        // `setBaseItemSelected`, and the press began on that same object. A press on anything else
        // is left to panning.
        if (!_isTappedBaseItem || !selected || selected != _tapStartRaycastedItem.Get())
            return;
        const Vector3 p = _TryGetRaycastHitBaseGround(m.x, m.y);
        // The distance is measured from the press, not from the last frame. Moving back within the
        // minimum distance therefore sends no drag event until the pointer leaves that circle
        // again.
        if (!Finite(p) || !Finite(_tapItemStartPos) ||
            glm::distance(p, _tapItemStartPos) < _minimumMoveDistanceForItemMove)
            return;
        // The start is raised once per drag and before the first `OnItemDrag`, so listeners can
        // set themselves up in it.
        if (!_isDragItemStarted) {
            _isDragItemStarted = true;
            Raise(OnItemDragStart, p, selected);
        }
        _isDraggingBaseItem = true;
        Raise(OnItemDrag, p, selected);
    } else if (Input::GetMouseButtonUp(0)) {
        _tapItemStartPos = positiveInfinityVector;
        if (_isDragItemStarted) {
            _isDragItemStarted = false;
            _isDraggingBaseItem = false;
            // The stop callback gets a null event, unlike the start and drag callbacks, so its
            // listener must not read through the pointer.
            if (OnItemDragStop)
                OnItemDragStop(nullptr);
        }
    }
}

void CameraManager::GroundTap() {
    // `_isTappedBaseItem` stays set after a drag, so letting go of a dragged item doesn't also tap
    // the ground under it.
    if (!Input::GetMouseButtonUp(0) || _isTappedBaseItem || _isDraggingBaseItem || _isPanningSceneStarted)
        return;
    const Vector2 m = Mouse();
    const Vector3 p = _TryGetRaycastHitBaseGround(m.x, m.y);
    if (Finite(p))
        Raise(OnTapGround, p, nullptr);
}

// --- Pan ---

void CameraManager::CountTouches() {
    _touchCountChanged = false;
    int count = 0;
    if (Input::touchCount() > 0) {
        const engine::Touch first = Input::GetTouch(0);
        // Once the first finger has ended, the count stays 0 for this frame even if a second one
        // still rests on the screen.
        if (first.phase != engine::TouchPhase::Ended) {
            count = Input::touchCount();
            _touchCountChanged = count != _previousTouchCount;
        }
        // Two fingers pan by their midpoint: (100, 200) and (300, 400) give (200, 300). The
        // position jumps when a finger is added or lifted, which is why `Pan` needs
        // `_touchCountChanged`.
        _touchPosition =
            Input::touchCount() >= 2 ? (first.position + Input::GetTouch(1).position) * 0.5f : first.position;
    } else if (Input::GetMouseButtonDown(0)) {
        count = 1;
        _touchCountChanged = _previousTouchCount != 1;
        _touchPosition = Mouse();
    } else if (Input::GetMouseButton(0)) {
        count = 1;
        // Catches a press whose first frame never got here, for example because a programmed zoom
        // was running; the held button then counts as a new touch.
        _touchCountChanged = _previousTouchCount == 0;
        _touchPosition = Mouse();
    }
    _canPan = count > 0;
    _previousTouchCount = count;
}

void CameraManager::Pan() {
    // A new number of fingers starts a new measurement, so the threshold below counts from where
    // the gesture now is.
    if (_touchCountChanged)
        _tapGroundStartPosition = _TryGetRaycastHitBaseGround(_touchPosition.x, _touchPosition.y);
    // With nothing pressed, the pan is over and the camera glides on with the last step.
    if (!_canPan) {
        _isPanningScene = false;
        _isPanningSceneStarted = false;
        Inertia();
        return;
    }
    const Vector3 p = _TryGetRaycastHitBaseGround(_touchPosition.x, _touchPosition.y);
    if (!Finite(p))
        return; // off the ground: no step this frame
    // Without this, the jump of the touch position on a changed finger count would move the camera
    // by the same amount.
    if (_touchCountChanged)
        _previousPanPoint = p;
    if (!_isPanningSceneStarted) {
        // A start point off the ground never starts a pan: the press must begin on it.
        if (!Finite(_tapGroundStartPosition) || glm::distance(p, _tapGroundStartPosition) < 1.0f) {
            // The press must travel 1 world unit before it pans, so a slightly shaky tap stays a
            // tap. Until then an earlier glide goes on.
            if (!_isPanningScene)
                Inertia();
            return;
        }
        _isPanningSceneStarted = true;
        // Starting from the current point makes the first step zero, so the view doesn't leap by
        // the distance spent on the threshold.
        _previousPanPoint = p;
    }
    _isPanningScene = true;
    engine::Transform& t = Cam()->transform();
    // The camera moves against the finger. If x 10 was grabbed and the finger is now over x 12,
    // the step is -2, which brings x 10 back under the finger. That is why `_previousPanPoint` is
    // not replaced by `p` afterwards.
    const Vector3 step = _previousPanPoint - p;
    t.SetPosition(t.position() + step);
    _panVelocity = step;
    ClampToBound();
}

void CameraManager::Inertia() {
    // Cuts the tail of the glide: steps shorter than 0.05 units become exactly zero, which the
    // next test relies on.
    if (glm::length(_panVelocity) < 0.05f)
        _panVelocity = Vector3(0.0f);
    if (_panVelocity == Vector3(0.0f))
        return;
    // `_panVelocity` is a step per frame, not per second. At 0.02 s per frame it loses 4 percent,
    // so 0.5 becomes 0.48. The clamp keeps a frame longer than half a second from reversing the
    // direction.
    _panVelocity -= _panVelocity * engine::Mathf::Clamp01(2.0f * engine::Time::deltaTime());
    engine::Transform& t = Cam()->transform();
    t.SetPosition(t.position() + _panVelocity);
    ClampToBound();
}

// --- Zoom ---

void CameraManager::Zoom() {
    engine::Camera* camera = Cam();
    const float s0 = camera->orthographicSize;
    const float w = Input::mouseScrollDelta().y * kWheelStep;
    const int touches = Input::touchCount();
    if (touches == 0)
        _isZoomingStarted = false;
    if (touches == 2) {
        const Vector2 a = Input::GetTouch(0).position;
        const Vector2 b = Input::GetTouch(1).position;
        const Vector3 p1 = _TryGetRaycastHitBaseGround(a.x, a.y);
        const Vector3 p2 = _TryGetRaycastHitBaseGround(b.x, b.y);
        if (!Finite(p1) || !Finite(p2))
            return; // a finger off the ground: no zoom this frame
        _touchPoint1 = p1;
        _touchPoint2 = p2;
        // The first frame of a pinch stores the distance between the fingers on the ground, so the
        // zoom starts with no change.
        if (!_isZoomingStarted) {
            _isZoomingStarted = true;
            _previousPinchDistance = glm::distance(p1, p2);
        }
    }
    float s = s0;
    // Fingers moving together enlarge the size and show more of the scene. With 6 units at the
    // start, 4 now and a ratio of 2, the size grows by (6 - 4) / 4 = 0.5.
    if (_isZoomingStarted && screenRatio > 0.0f)
        s = camera->orthographicSize +
            (_previousPinchDistance - glm::distance(_touchPoint1, _touchPoint2)) / (screenRatio * 2.0f);
    else if (w != 0.0f)
        s = s0 - w;
    // Without a pinch, s0 8 and w 0.5 give 7.5 above and 7 here. During a pinch the branch above
    // leaves the wheel out, so just this step applies.
    s -= w; // the wheel counts twice
    s = engine::Mathf::Clamp(s, _minZoomFactor, _maxZoomFactor);
    const float ease = engine::Mathf::Clamp01(2.0f * engine::Time::deltaTime());
    // Near either limit the size drifts back to an inner margin, each frame and without input.
    // With a minimum of 5, an offset of 2 and 0.1 s per frame, size 5 becomes 5 + 2 * 0.2 = 5.4.
    if (s < _minZoomFactor + _clampZoomOffset)
        s += (_minZoomFactor + _clampZoomOffset - s) * ease;
    else if (s > _maxZoomFactor - _clampZoomOffset)
        s += (_maxZoomFactor - _clampZoomOffset - s) * ease;
    if (s != _oldZoom) {
        camera->orthographicSize = s;
        // The clamp reads the camera's size, so the new size must be set first.
        ClampToBound();
        _oldZoom = s;
    }
}

// --- Bound ---

void CameraManager::ClampToBound() {
    engine::Camera* camera = Cam();
    const CameraBoundScript* bound = CameraBoundScript::instance.Get();
    const float height = static_cast<float>(engine::Screen::height());
    const float width = static_cast<float>(engine::Screen::width());
    // Written as `!(height > 0.0f)` so that the division below never sees a zero height. Without a
    // bound the camera may go anywhere.
    if (!camera || !bound || !(height > 0.0f))
        return;
    engine::Transform& t = camera->transform();
    // An orthographic size is half the visible height, so size 5 on 1000 pixels gives 0.01 units
    // per pixel.
    const float u = 2.0f * camera->orthographicSize / height; // world units per pixel
    const Vector3 topLeft = camera->WorldToScreenPoint(bound->CameraClampTopLeftPosition);
    // The bound's left edge lies inside the view, so the camera moves right until that edge meets
    // the screen's. At 0.01 units per pixel, x 50 moves it 0.5 units.
    if (topLeft.x > 0.0f)
        t.SetPosition(t.position() + t.right() * (u * topLeft.x));
    if (topLeft.y < height) {
        // Up and down on the screen is corrected along the ground diagonal, with equal parts of x
        // and z, so the camera keeps its height. With height 1000, y 900 and u 0.01, d is -1.
        const float d = -u * (height - topLeft.y);
        t.SetPosition(t.position() + Vector3(d, 0.0f, d));
    }
    // Projected only now because the moves above have shifted the camera; an earlier value would
    // be out of date. If the view is larger than the bound, these later corrections win over the
    // first ones.
    const Vector3 bottomRight = camera->WorldToScreenPoint(bound->CameraClampBottomRightPosition);
    if (bottomRight.x < width)
        t.SetPosition(t.position() + t.right() * (u * (bottomRight.x - width)));
    if (bottomRight.y > 0.0f)
        t.SetPosition(t.position() + Vector3(u * bottomRight.y, 0.0f, u * bottomRight.y));
}

// --- Programmed moves ---

void CameraManager::Follow(const Vector3& target, const std::string& duration, bool FastForward) {
    // The text is tripled here, so "2" gives 6; the overload taking a number uses its duration as
    // it stands. Text that is no number gives 0, which reaches the goal in one step.
    followTime = NumberOr0(duration) * 3.0f;
    Follow(target, followTime, FastForward);
}

void CameraManager::Follow(const Vector3& target, float duration, bool FastForward) {
    engine::Camera* camera = Cam();
    if (!camera)
        return;
    const float now = engine::Time::realtimeSinceStartup();
    if (now - startTime > 5.0f)
        startTime = now;
    // Blocks input in `Update` until a later call clears it. One call makes one step, so a gradual
    // move needs repeated calls until the flag is false.
    isMovingToPoint = true;
    engine::Transform& t = camera->transform();
    const Vector3 position = t.position();
    // The camera stands back by 12 on x and z and keeps its height: target (20, 0, 30) gives x 8
    // and z 18.
    const Vector3 goal(target.x - 12.0f, position.y, target.z - 12.0f);
    Difference = Vector3(goal.x - position.x, 0.0f, goal.z - position.z);
    timer += now - startTime;
    if (FastForward) {
        t.SetPosition(goal);
        isMovingToPoint = false;
        return;
    }
    const float fraction = duration > 0.0f ? engine::Mathf::Clamp01(timer / duration) : 1.0f;
    t.SetPosition(position + (goal - position) * fraction);
    // `Difference` was measured before this step, so the call that arrives from farther away still
    // leaves the flag set. The next call finds the distance near 0 and ends the move.
    if (glm::length(Difference) <= 0.05f) {
        isMovingToPoint = false;
        timer = 0.0f;
    }
}

// Only sets the goal; `Update` does the zooming on the following frames. The duration is tripled,
// so 2 becomes 6.
void CameraManager::ZoomTo(float zoom, float duration) {
    targetDuration = duration * 3.0f;
    targetZoom = zoom;
    isZooming = true;
}

void CameraManager::ZoomTo(const std::string& zoom, const std::string& duration) {
    // `Update` measures its progress with this timer, so a fresh start gives the new zoom its full
    // duration.
    timer = 0.0f;
    targetDuration = NumberOr0(duration);
    targetZoom = NumberOr0(zoom);
    isZooming = true;
    targetDuration *= 3.0f;
}

void CameraManager::FocusItem(const Vector3& p) {
    engine::Camera* camera = Cam();
    if (!camera)
        return;
    engine::Transform& t = camera->transform();
    t.SetLocalPosition({p.x - 44.0f, t.localPosition().y, p.z - 44.0f});
    // A third of the way from the smallest to the largest size: limits of 4 and 10 give 6.
    const float size = _minZoomFactor + (_maxZoomFactor - _minZoomFactor) / 3.0f;
    if (size != _oldZoom) {
        camera->orthographicSize = size;
        ClampToBound();
    }
}

void CameraManager::ShakeCamera() { ShakeCamera(0.5f, 0.5f); }

void CameraManager::ShakeCamera(float amount, float duration) {
    engine::Camera* camera = Cam();
    if (!camera)
        return;
    _shakeAmount = amount;
    _shakeDuration = duration;
    if (_isShaking)
        return; // renewed: the shake running goes on from where the first one began
    // Taken only when no shake is running; during one, the current position already holds a random
    // offset and would become the new resting place.
    _originalPos = camera->transform().localPosition();
    _isShaking = true;
    StartCoroutine(Shake());
}

engine::Routine CameraManager::Shake() {
    while (_shakeDuration > 0.01f) {
        // Each offset is added to the resting position and not to the last one, so the camera
        // never wanders off however long the shake lasts. The camera is looked up again each frame
        // because it may be gone after a yield.
        if (engine::Camera* camera = Cam())
            camera->transform().SetLocalPosition(_originalPos + engine::Random::insideUnitSphere() * _shakeAmount);
        _shakeDuration -= engine::Time::deltaTime();
        co_yield engine::Yield();
    }
    _shakeDuration = 0.0f;
    // Puts the camera back exactly where the shake began, before the flag lets a new shake record
    // its own start.
    if (engine::Camera* camera = Cam())
        camera->transform().SetLocalPosition(_originalPos);
    _isShaking = false;
}

// Selects an item from code as a tap would, so it can be dragged right away, but raises no
// `OnItemTap`. Null clears the selection.
void CameraManager::setBaseItemSelected(engine::GameObject* item) {
    _selectedBaseItem = engine::Ref<engine::GameObject>(item);
    _isTappedBaseItem = item != nullptr;
}

// --- Ray casts ---

engine::GameObject* CameraManager::HitObject(float x, float y, int mask) const {
    const engine::Camera* camera = Cam();
    if (!camera)
        return nullptr;
    engine::RaycastHit hit;
    // Only colliders on layers in `mask` and within `kRayLength` count; null covers a miss as well
    // as a missing camera.
    if (!engine::Physics::Raycast(camera->ScreenPointToRay({x, y, 0.0f}), hit, kRayLength, mask))
        return nullptr;
    engine::Collider* collider = hit.collider.Get();
    return collider ? &collider->gameObject() : nullptr;
}

engine::GameObject* CameraManager::_TryGetRaycastHitBaseItem(float x, float y) const {
    return HitObject(x, y, _layerMaskBaseItemCollider);
}

engine::GameObject* CameraManager::_TryGetRaycastHitWalkTarget(float x, float y) const {
    return HitObject(x, y, _layerMaskWalkTarget);
}

// A miss or a missing camera gives the infinite vector rather than a zero point, since (0, 0, 0)
// could be a real place on the ground. Check the result with `Finite`.
Vector3 CameraManager::_TryGetRaycastHitBaseGround(float x, float y) const {
    const engine::Camera* camera = Cam();
    if (!camera)
        return positiveInfinityVector;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay({x, y, 0.0f}), hit, kRayLength, _layerMaskGroundCollider))
        return positiveInfinityVector;
    return hit.point;
}

// `touch0` is written only when `count` is above 0, so the caller must not read it otherwise. Away
// from phones the held left button stands for one touch.
void CameraManager::_GetTouches(int& count, Vector2& touch0, Vector2& /*touch1*/) const {
    if (OnPhone()) {
        count = Input::touchCount();
        if (count > 0)
            touch0 = Input::GetTouch(0).position;
        return;
    }
    count = Input::GetMouseButton(0) ? 1 : 0;
    if (count > 0)
        touch0 = Mouse();
}
