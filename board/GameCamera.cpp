/*
 * Fits the orthographic camera to the session's active area and moves it in and out of view. The
 * size is worked out first and passed to GetTargetPosition, because the field area's offset in
 * world units depends on it. OnScreenResize applies both at once, while ShowField hands copies of
 * them to a coroutine. The show and hide coroutines take turns through `animate` and hold the
 * camera by a weak reference, since it can be destroyed between two frames.
 */
#include "board/GameCamera.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/FieldArea.h"
#include "core/Assistants/Project.h"
#include "core/UI/UIAssistant.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(GameCamera) { type.Field("ExtraFix", &GameCamera::ExtraFix); }

namespace {

constexpr float kArrived = 1e-10f; // squared distance at which a movement has arrived

float SlotOffset() {
    const Project* project = Project::main.Get();
    return project ? project->slot_offset : Project::kDefaultSlotOffset;
}

float Squared(const engine::Vector3& v) { return glm::dot(v, v); }

// Clears `animate` when the movement that set it ends or is stopped, if the camera is still there.
struct AnimateGuard {
    engine::Ref<GameCamera> camera;
    bool armed = false;
    // Runs on each way out of the coroutine, also when its frame is destroyed while suspended;
    // otherwise `animate` would stay set and the next movement would wait forever.
    ~AnimateGuard() {
        if (GameCamera* c = camera.Get(); c && armed)
            c->animate = false;
    }
};

} // namespace

void GameCamera::Start() {
    main = engine::Ref<GameCamera>(*this);
    camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    // The listener captures `this`; the token is kept so that OnDestroy can remove it.
    resizeToken = UIAssistant::onScreenResize.Add(engine::Ref<engine::Object>(this), [this] { OnScreenResize(); });
    OnScreenResize();
}

void GameCamera::OnDestroy() {
    UIAssistant::onScreenResize.Remove(resizeToken);
    resizeToken = 0;
}

float GameCamera::GetTargetSize() const {
    if (!BoardSession::HasCurrent())
        return 0.0f;
    const Tavrik::GameCore::area active = BoardSession::Current().activeArea();
    const engine::Vector2 canvas = FieldArea::screen_size;
    const engine::Vector2 field = FieldArea::size;
    const auto screenWidth = static_cast<float>(engine::Screen::width());
    const auto screenHeight = static_cast<float>(engine::Screen::height());
    if (field.x <= 0.0f || field.y <= 0.0f || screenWidth <= 0.0f)
        return 0.0f;
    const float s = SlotOffset();
    // Canvas over field widens the board's half-width to that of the whole screen, and height over
    // width turns it into a half-height. With s = 1, 8 columns, a field 800 wide in a canvas of
    // 1000 and a 1000 x 2000 screen: 4 * 1.25 * 2 + 0.5 = 10.5.
    const float byWidth =
        0.5f * s * static_cast<float>(active.size.x) * (canvas.x / field.x) * (screenHeight / screenWidth) + 0.5f;
    const float byHeight = 0.5f * s * static_cast<float>(active.size.y) * (canvas.y / field.y) + 0.5f;
    // The larger half-height shows more of the world, so both directions fit: 10.5 by width and
    // 9.5 by height give 10.5.
    return std::max(byWidth, byHeight);
}

// Needs a current session, which it reads without checking.
engine::Vector3 GameCamera::GetTargetPosition(float size) const {
    const Tavrik::GameCore::area active = BoardSession::Current().activeArea();
    const float s = SlotOffset();
    // Halved as a float, so an odd width keeps its half: position 2 and width 5 give 4.5 cells.
    const float cx = (static_cast<float>(active.position.x) + static_cast<float>(active.size.x) / 2.0f) * s;
    const float cy = (static_cast<float>(active.position.y) + static_cast<float>(active.size.y) / 2.0f) * s;
    const auto screenHeight = static_cast<float>(engine::Screen::height());
    const float aspect = screenHeight > 0.0f ? static_cast<float>(engine::Screen::width()) / screenHeight : 1.0f;
    // The screen spans 2 * size world units in height, and the anchored position is taken as a
    // share of that. The camera moves the opposite way: an area 100 above the centre of a canvas
    // 2000 high, at size 10, gives 2 * 0.05 * 10 = 1, so the camera goes down by 1 and the board
    // appears higher.
    const engine::Vector2 anchored = FieldArea::position;
    const engine::Vector2 canvas = FieldArea::screen_size;
    // A parent of no size cannot say where the field area sits in it: the centre is kept.
    const float offsetX = canvas.x > 0.0f ? 2.0f * (anchored.x / canvas.x) * size * aspect : 0.0f;
    const float offsetY = canvas.y > 0.0f ? 2.0f * (anchored.y / canvas.y) * size : 0.0f;
    return {cx - offsetX, cy - offsetY, kDepth};
}

void GameCamera::OnScreenResize() {
    FieldArea* area = FieldArea::Main();
    if (!area || !BoardSession::HasCurrent())
        return;
    // Measured before the fit, because GetTargetSize and GetTargetPosition read the static values
    // this call refreshes.
    area->UpdateParameters();
    const float size = GetTargetSize();
    SetSize(size + ExtraFix);
    transform().SetPosition(GetTargetPosition(size));
}

void GameCamera::SetPosition(float y, float size) {
    const int width = BoardSession::Current().activeArea().size.x;
    // An integer division: widths 6 and 7 both give 3.
    transform().SetPosition({static_cast<float>(width / 2), y, kDepth});
    SetSize(size + ExtraFix);
}

void GameCamera::ShowField(float speed) {
    targetSize = GetTargetSize();
    targetPosition = GetTargetPosition(targetSize);
    StartCoroutine(ShowRoutine(engine::Ref<GameCamera>(*this), speed, targetPosition, targetSize));
}

engine::Routine GameCamera::HideFieldRoutine() { return HideRoutine(engine::Ref<GameCamera>(*this)); }

void GameCamera::SetSize(float size) {
    // Looked up on this object, so it also works before Start has set the static `camera`.
    if (auto* own = GetComponent<engine::Camera>())
        own->orthographicSize = size;
}

// The show movement carries its own targets, so a second ShowField issued meanwhile changes only
// the movement that follows.
engine::Routine GameCamera::ShowRoutine(engine::Ref<GameCamera> self, float speed, engine::Vector3 position,
                                        float size) {
    while (self && self->animate)
        co_yield engine::Yield();
    if (!self)
        co_return;
    AnimateGuard guard{self, true};
    // Nothing yields between seeing `animate` clear and setting it here, so two waiting movements
    // cannot both start.
    self->animate = true;
    const bool waited = !FieldArea::Main();
    // `animate` stays set during this wait, so a hide movement asked for meanwhile waits too.
    while (!FieldArea::Main())
        co_yield engine::Yield();
    if (!self)
        co_return;
    FieldArea::Main()->UpdateParameters();
    if (waited) {
        // Targets computed while no field area existed fit nothing: fit the one that came.
        self->targetSize = size = self->GetTargetSize();
        self->targetPosition = position = self->GetTargetPosition(size);
    }
    // The size jumps to its final value at once; the loop below moves just the position.
    self->SetSize(size + self->ExtraFix);
    while (GameCamera* cam = self.Get()) {
        engine::Transform& t = cam->transform();
        const engine::Vector3 from = t.position();
        const engine::Vector3 way = position - from;
        const float distance2 = Squared(way);
        if (distance2 < kArrived)
            break;
        const float step = speed * SlotOffset() * engine::Time::unscaledDeltaTime();
        const float distance = std::sqrt(distance2);
        // A step that would reach or pass the target lands exactly on it, and the next pass then
        // ends the loop. The division is sound because a distance near zero has already left the
        // loop. At speed 10, offset 1 and a frame of 0.02 s the step is 0.2.
        t.SetPosition(step >= distance ? position : from + way * (step / distance));
        co_yield engine::Yield();
    }
}

engine::Routine GameCamera::HideRoutine(engine::Ref<GameCamera> self) {
    while (self && self->animate)
        co_yield engine::Yield();
    if (!self)
        co_return;
    AnimateGuard guard{self, true};
    self->animate = true;
    const engine::Vector3 from = self->transform().position();
    const engine::Vector3 to = from + engine::Vector3{-5.0f, 0.0f, 0.0f};
    // The 0.05 in the rate below gets the movement going: without it the rate at t = 0 would be
    // zero and the loop would never end.
    float t = 0.0f;
    while (t < 1.0f) {
        GameCamera* cam = self.Get();
        if (!cam)
            co_return;
        // Slow at both ends, fastest in the middle: 0.3 per second at the ends, 3.3 at t = 0.5.
        t += engine::Time::unscaledDeltaTime() * 6.0f * (0.5f - std::abs(0.5f - t) + 0.05f);
        // The last step may carry t past 1; the clamp makes the camera stop exactly at `to`.
        cam->transform().SetPosition(from + (to - from) * std::clamp(t, 0.0f, 1.0f));
        co_yield engine::Yield();
    }
}
