#pragma once

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>

/// Null-safe steps on a panel's optional controls: a reference the scene left empty is skipped.
namespace PanelControls {

inline void SetActive(const engine::Ref<engine::GameObject>& object, bool value) {
    if (engine::GameObject* go = object.Get())
        go->SetActive(value);
}

inline void SetInteractable(const engine::Ref<engine::Button>& button, bool value) {
    if (engine::Button* b = button.Get())
        b->SetInteractable(value);
}

inline void SetText(const engine::Ref<engine::Text>& label, const std::string& value) {
    if (engine::Text* t = label.Get())
        t->SetText(value);
}

/// Makes `method` of `owner` the button's only click listener.
template <class Owner>
void Rebind(const engine::Ref<engine::Button>& button, Owner& owner, void (Owner::*method)()) {
    if (engine::Button* b = button.Get()) {
        b->onClick.RemoveAll();
        b->onClick.Add(owner, method);
    }
}

} // namespace PanelControls
