/*
 * Turns a press of Escape into a click event on the button cached at wake-up; without a button the
 * press does nothing.
 */
#include "core/UI/AndroidBackButton.h"

#include "engine/input/Input.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"

ENGINE_REGISTER(AndroidBackButton) {}

void AndroidBackButton::Awake() { button = GetComponent<engine::Button>(); }

void AndroidBackButton::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape))
        return;
    if (engine::Button* b = button.Get())
        b->onClick.Raise();
}
