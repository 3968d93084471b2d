/*
 * Reads the pointer through three functions chosen once in `Awake` for touch or mouse, and
 * delivers it frame by frame. `ControlRoutine` waits until control has held long enough, then
 * passes the state to the rule or to `ClickControl`, depending on the current mode. It works
 * through the static `main`, not through one object, so a replaced assistant is picked up on the
 * next frame.
 */
#include "match/ControlAssistant.h"

#include "engine/data/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/EventSystem.h"

#include "board/Items/Slot.h"
#include "match/Rules/LevelRule.h"
#include "match/SessionInfo.h"

ENGINE_REGISTER(ControlAssistant) { type.Field("controlCamera", &ControlAssistant::controlCamera); }

void ControlAssistant::Awake() {
    main = this;
    isMobilePlatform = engine::Application::isMobilePlatform();
    if (isMobilePlatform) {
        isBegan = [] {
            return engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
        };
        isPress = [] { return engine::Input::touchCount() > 0; };
        getPoint = [this] {
            // The touch may be gone by the time the point is asked for, so touch 0 is read only
            // when one exists.
            if (engine::Input::touchCount() == 0)
                return engine::Vector2{0.0f, 0.0f};
            return ToWorld(engine::Input::GetTouch(0).position);
        };
    } else {
        isBegan = [] { return engine::Input::GetMouseButtonDown(0); };
        isPress = [] { return engine::Input::GetMouseButton(0); };
        getPoint = [this] {
            const engine::Vector3 mouse = engine::Input::mousePosition();
            return ToWorld({mouse.x, mouse.y});
        };
    }
}

engine::Vector2 ControlAssistant::ToWorld(engine::Vector2 screen) const {
    engine::Camera* camera = controlCamera.Get();
    // Without its own camera it takes the main one; with neither, the screen point is returned
    // unconverted.
    if (!camera)
        camera = engine::Camera::main();
    if (!camera)
        return screen;
    const engine::Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0.0f});
    return {ray.origin.x, ray.origin.y};
}

bool ControlAssistant::IsOverUI() {
    if (!engine::EventSystem::current())
        return false;
    // Either pointer id over the UI is enough, which covers both input kinds with one test.
    return engine::EventSystem::IsPointerOverGameObject(-1) || engine::EventSystem::IsPointerOverGameObject(0);
}

bool ControlAssistant::IsControl() {
    return engine::Time::timeScale() != 0.0f && SessionInfo::current && SessionInfo::current->isPlaying();
}

Slot* ControlAssistant::SlotAt(engine::Vector2 world) {
    // A ray without direction probes just this point; the result is also null when the collider's
    // object carries no `Slot`.
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(world, {0.0f, 0.0f});
    engine::Collider2D* collider = hit.collider.Get();
    return collider ? collider->gameObject().GetComponent<Slot>() : nullptr;
}

engine::Routine ControlAssistant::ControlRoutine(engine::Ref<LevelRule> rule) {
    for (;;) {
        // Reached at the start and after each loss of control, so the flag drops before the delay
        // is counted again.
        if (ControlAssistant* self = main.Get())
            self->isDelivering = false;
        if (!SessionInfo::current)
            co_return;
        float held = 0.0f;
        while (held < kControlDelay) {
            // The time must be unbroken: with frames of 0.1 s, two playable frames in a row are
            // enough, while one frame without control sets the count back to 0.
            if (IsControl())
                held += engine::Time::unscaledDeltaTime();
            else
                held = 0.0f;
            co_yield engine::Yield();
        }
        while (IsControl()) {
            // Looked up each frame; without an assistant the frame delivers nothing but the
            // routine goes on, whereas a lost rule ends it.
            ControlAssistant* self = main.Get();
            LevelRule* target = rule.Get();
            if (!target)
                co_return;
            if (self) {
                self->isDelivering = true;
                switch (self->currentMode) {
                case ControlMode::Regular: {
                    const bool press = self->isPress();
                    // The point is (0, 0) while nothing is pressed, so it has meaning only
                    // together with `press`.
                    const engine::Vector2 point = press ? self->getPoint() : engine::Vector2{0.0f, 0.0f};
                    target->Control(self->isBegan(), press, IsOverUI(), point);
                    break;
                }
                case ControlMode::Click:
                    self->ClickControl();
                    break;
                case ControlMode::Autopilot:
                    break;
                }
            }
            co_yield engine::Yield();
        }
    }
}

void ControlAssistant::ClickControl() {
    if (!isBegan() || IsOverUI())
        return;
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(getPoint(), {0.0f, 0.0f});
    // A collider without a `Slot` still calls the handler, with null, so handlers must accept
    // null; empty space calls nothing.
    if (engine::Collider2D* collider = hit.collider.Get())
        onClick(collider->gameObject().GetComponent<Slot>());
}

Slot* ControlAssistant::GetSlotFromTouch() const {
    // Without a touch `getPoint` gives (0, 0), which is a real place on the board and could name a
    // wrong cell.
    if (isMobilePlatform && engine::Input::touchCount() == 0)
        return nullptr;
    return SlotAt(getPoint());
}
