/*
 * Runs on/off controls and the groups that keep them exclusive. Clicks, SetIsOn and the registered
 * isOn setter all end in Toggle::Set, which settles the value with the group, starts the graphic's
 * fade and raises the event last. The group changes its other members through the same Set, a
 * recursion that ends where a value already matches. Membership follows enabling: OnEnable
 * registers, OnDisable withdraws.
 */
#include "engine/ui/Toggle.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER(ToggleGroup) { type.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

ENGINE_REGISTER(Toggle) {
    type.Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Field("graphic", &Toggle::graphic)
        .Field("toggleTransition", &Toggle::toggleTransition)
        .Field("group", &Toggle::group);
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    for (const Ref<Toggle>& t : toggles)
        if (t.Get() == &toggle)
            return;
    toggles.push_back(Ref<Toggle>(toggle));
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Entries whose toggle no longer exists are dropped in the same sweep.
    toggles.erase(std::remove_if(toggles.begin(), toggles.end(),
                                 [&toggle](const Ref<Toggle>& t) { return !t.IsValid() || t.Get() == &toggle; }),
                  toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // Iterates a copy because a callback raised by Set may register or unregister toggles, which
    // would invalidate iterators into the live list.
    const std::vector<Ref<Toggle>> snapshot = toggles;
    for (const Ref<Toggle>& ref : snapshot) {
        Toggle* t = ref.Get();
        if (!t || t == &toggle)
            continue;
        // The caller must already be on and registered: Set(false) then finds it through
        // AnyTogglesOn and lets this one go off instead of turning it back on.
        t->Set(false, sendCallback);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& ref : toggles)
        if (Toggle* t = ref.Get(); t && t->isOn())
            out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    // Lifts the rule for the loop; otherwise the last toggle switched off would turn itself on
    // again.
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    const std::vector<Ref<Toggle>> snapshot = toggles;
    for (const Ref<Toggle>& ref : snapshot)
        if (Toggle* t = ref.Get())
            t->Set(false, sendCallback);
    allowSwitchOff = allowed;
}

// ---- Toggle ----

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::SetGroup(ToggleGroup* value) {
    if (ToggleGroup* old = group.Get())
        old->UnregisterToggle(*this);
    group = Ref<ToggleGroup>(value);
    if (value && isActiveAndEnabled()) {
        value->RegisterToggle(*this);
        if (on)
            value->NotifyToggleOn(*this);
    }
}

void Toggle::Set(bool value, bool sendCallback) {
    if (on == value)
        return;
    // Stored before the group is asked, so AnyTogglesOn no longer counts this toggle when it goes
    // off. If A is the only one on and allowSwitchOff is false, A.Set(false) finds none on and
    // restores true.
    on = value;
    ToggleGroup* g = group.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // Turning on switches the others off; the last one on stays on unless the group allows none.
        if (on || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            on = true;
            g->NotifyToggleOn(*this, sendCallback);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (sendCallback)
        onValueChanged.Raise(on);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic.Get())
        g->CrossFadeAlpha(on ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable())
        return;
    SetIsOn(!on);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.Get()) {
        g->RegisterToggle(*this);
        if (on && g->isActiveAndEnabled())
            g->NotifyToggleOn(*this);
    }
    PlayEffect(true);
}

// The value itself is kept; the toggle just stops counting for its group until enabled again.
void Toggle::OnDisable() {
    if (ToggleGroup* g = group.Get())
        g->UnregisterToggle(*this);
    Selectable::OnDisable();
}

} // namespace engine
