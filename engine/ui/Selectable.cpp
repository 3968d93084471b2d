/*
 * Keeps pointer and selection flags for a control, ranks them into one state and fades a graphic
 * to that state's tint. Event handlers update a flag and then call EvaluateAndTransition, which
 * records the state as shown and passes it to the virtual DoStateTransition. RefreshVisualState
 * compares that record with the current state, so changes that raise no event, such as in a
 * CanvasGroup above, are picked up too.
 */
#include "engine/ui/Selectable.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

ENGINE_STRUCT_REGISTER(ColorBlock) {
    type.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
}

ENGINE_REGISTER(Selectable) {
    // `interactable` is registered through its setter, so a write from there also drops the
    // selection and updates the tint.
    type.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic);
}

void Selectable::SetInteractable(bool value) {
    if (value == interactableValue)
        return;
    interactableValue = value;
    // A control that is switched off must not stay the selected object.
    if (!value && EventSystem::currentSelectedGameObject() == &gameObject())
        EventSystem::SetSelectedGameObject(nullptr);
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const {
    return interactableValue && isActiveAndEnabled() && GroupsAllowInteraction();
}

// CanvasGroup::AllowsInteraction with the groups kept: the enabled groups from this object up,
// until an object whose groups ignore their parents.
bool Selectable::GroupsAllowInteraction() const {
    // Only the list of groups is cached by tree version. Their enabled, `interactable` and
    // `ignoreParentGroups` values are read on each call, so changes to them count at once.
    const std::uint64_t now = gameObject().TreeVersion();
    if (now != groupsVersion) {
        groupsAbove.clear();
        for (const GameObject* at = &gameObject(); at; at = at->Parent()) {
            const std::size_t before = groupsAbove.size();
            for (CanvasGroup* g : at->GetComponents<CanvasGroup>())
                groupsAbove.push_back({Ref<CanvasGroup>(g), false});
            if (groupsAbove.size() > before)
                groupsAbove.back().last = true;
        }
        groupsVersion = now;
    }
    bool allows = true;
    bool stop = false;
    for (const GroupAbove& entry : groupsAbove) {
        if (const CanvasGroup* g = entry.group.Get(); g && g->enabled()) {
            allows = allows && g->interactable;
            stop = stop || g->ignoreParentGroups;
        }
        // `stop` takes effect only after an object's last group, so all groups on that object have
        // their say, even when the first one ignores its parents.
        if (entry.last) {
            if (stop)
                break;
            stop = false;
        }
    }
    return allows;
}

// The order of the tests is the ranking. Pressed outlasts the pointer leaving, because
// OnPointerExit does not clear `pointerDown`, and a selected control under the pointer shows
// Selected, not Highlighted.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (pointerDown)
        return SelectionState::Pressed;
    if (hasSelection)
        return SelectionState::Selected;
    if (pointerInside)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (isActiveAndEnabled())
        EventSystem::SetSelectedGameObject(&gameObject());
}

Graphic* Selectable::TintTarget() const {
    if (Graphic* g = targetGraphic.Get())
        return g;
    return GetComponent<Graphic>();
}

void Selectable::RefreshVisualState() {
    // The first state shown after enabling appears at once; later changes fade.
    if (!stateShown || currentSelectionState() != shown)
        EvaluateAndTransition(!stateShown);
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled())
        return;
    // Recorded before the transition runs, so a state counts as shown even with Transition::None,
    // and RefreshVisualState does not repeat it every frame.
    shown = currentSelectionState();
    stateShown = true;
    DoStateTransition(shown, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition != Transition::ColorTint)
        return;
    Graphic* g = TintTarget();
    if (!g)
        return;
    Color tint = colors.normalColor;
    switch (state) {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        tint = colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        tint = colors.pressedColor;
        break;
    case SelectionState::Selected:
        tint = colors.selectedColor;
        break;
    case SelectionState::Disabled:
        tint = colors.disabledColor;
        break;
    }
    g->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left)
        return;
    if (IsInteractable())
        Select();
    // Set even when the control is not interactable; Disabled outranks it, but a control enabled
    // while still held then shows Pressed.
    pointerDown = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left)
        return;
    pointerDown = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside = false;
    EvaluateAndTransition(false);
}

// `hasSelection` follows the select and deselect events; the event system is not asked when the
// state is worked out.
void Selectable::OnSelect(BaseEventData&) {
    hasSelection = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection = false;
    EvaluateAndTransition(false);
}

void Selectable::OnEnable() {
    // Clearing this makes RefreshVisualState show the state afresh should the call below do
    // nothing.
    stateShown = false;
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    // The flags are dropped here so that a press, hover or selection from before does not reappear
    // when the control is enabled again.
    pointerInside = false;
    pointerDown = false;
    hasSelection = false;
    stateShown = false;
    // EvaluateAndTransition does nothing for an inactive control, so the tint is reset directly,
    // leaving the graphic in its own colours.
    if (transition == Transition::ColorTint)
        if (Graphic* g = TintTarget())
            g->CrossFadeColor(Color::White(), 0.0f, true, true);
}

} // namespace engine
