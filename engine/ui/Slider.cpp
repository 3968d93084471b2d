/*
 * Turns a stored number and two bounds into the anchors of a fill and a handle, and turns pointer
 * positions back into that number. Pointer input runs from OnPointerDown or OnDrag through
 * UpdateDrag and SetNormalizedValue to Set, which clamps, stores, redraws and then notifies. The
 * setters of the bounds and of rounding go through Set only while the slider is active and
 * enabled; before that OnEnable does the clamping, so loaded fields may arrive in any order.
 */
#include "engine/ui/Slider.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(Slider) {
    // The value loads through SetValueFromData because SetValue would clamp it to bounds not read
    // yet: an authored 50 against the default maximum of 1 would become 1.
    type.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Property("direction", &Slider::direction, &Slider::SetDirection)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValueFromData);
}

int Slider::Axis() const { return dir == SliderDirection::LeftToRight || dir == SliderDirection::RightToLeft ? 0 : 1; }

bool Slider::Reversed() const { return dir == SliderDirection::RightToLeft || dir == SliderDirection::TopToBottom; }

float Slider::ClampValue(float input) const {
    float v = Mathf::Clamp(input, minimum, maximum);
    if (whole)
        v = Mathf::Round(v);
    return v;
}

float Slider::value() const { return whole ? Mathf::Round(current) : current; }

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float input, bool sendCallback) {
    const float v = ClampValue(input);
    // Compared after clamping, so pushing further past a bound neither redraws nor notifies.
    if (v == current)
        return;
    // Stored and drawn before the event, so a listener that reads the slider sees the new value.
    current = v;
    UpdateVisuals();
    if (sendCallback)
        onValueChanged.Raise(v);
}

void Slider::SetDirection(SliderDirection value) {
    dir = value;
    UpdateVisuals();
}

void Slider::SetMinValue(float value) {
    minimum = value;
    if (!isActiveAndEnabled())
        return; // data loading: clamped at enable
    Set(current, true);
    // Set returns early when the value itself stays, yet its place still moves: 5 in 0..10 sits at
    // 0.5, but in -10..10 at 0.75.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    maximum = value;
    if (!isActiveAndEnabled())
        return; // data loading: clamped at enable
    Set(current, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    whole = value;
    if (!isActiveAndEnabled())
        return; // data loading: clamped at enable
    Set(current, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // Equal bounds would make the division below divide by zero.
    if (Mathf::Approximately(minimum, maximum))
        return 0.0f;
    return Mathf::Clamp01((value() - minimum) / (maximum - minimum));
}

void Slider::SetNormalizedValue(float value) {
    SetValue(Mathf::LerpUnclamped(minimum, maximum, Mathf::Clamp01(value)));
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Image* image = fill->GetComponent<Image>();
        if (image && image->type() == ImageType::Filled) {
            image->SetFillAmount(n);
        } else {
            // Only the slider's axis changes; the other stays stretched over 0..1. At n = 0.3 the
            // fill spans 0..0.3, or 0.7..1 when reversed.
            Vector2 lo(0.0f, 0.0f), hi(1.0f, 1.0f);
            if (Reversed())
                lo[axis] = 1.0f - n;
            else
                hi[axis] = n;
            fill->SetAnchors(lo, hi);
        }
    }
    if (RectTransform* knob = handleRect.Get()) {
        Vector2 lo(0.0f, 0.0f), hi(1.0f, 1.0f);
        lo[axis] = hi[axis] = Reversed() ? 1.0f - n : n;
        knob->SetAnchors(lo, hi);
    }
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
    return isActiveAndEnabled() && IsInteractable() && eventData.button == PointerButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData, const Camera* camera) {
    RectTransform* area = nullptr;
    if (RectTransform* knob = handleRect.Get())
        area = knob->parentRectTransform();
    if (!area)
        if (RectTransform* fill = fillRect.Get())
            area = fill->parentRectTransform();
    if (!area)
        return;
    const int axis = Axis();
    const Rect r = area->rect();
    // An area with no length along the axis has no position to map, and would be a zero divisor
    // below.
    if (r.size()[axis] <= 0.0f)
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, camera, local))
        return;
    local -= r.position();
    // In an area 200 long, a pointer 150 from its start with a grab offset of 10 gives (150 - 10)
    // / 200 = 0.7, or 0.3 when reversed.
    const float v = Mathf::Clamp01((local - grabOffset)[axis] / r.size()[axis]);
    SetNormalizedValue(Reversed() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Cleared on each accepted press, or a press beside the handle would reuse the offset of an
    // earlier grab.
    grabOffset = {0.0f, 0.0f};
    const Camera* camera = eventData.pressEventCamera();
    RectTransform* knob = handleRect.Get();
    if (knob && RectTransformUtility::RectangleContainsScreenPoint(*knob, eventData.position, camera)) {
        // Grabbed by the handle: keep the offset from its centre, so it does not jump.
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*knob, eventData.position, camera, local))
            grabOffset = local - knob->rect().center();
    } else {
        UpdateDrag(eventData, camera);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (!MayDrag(eventData))
        return;
    UpdateDrag(eventData, eventData.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly instead of through Set, so enabling does not raise onValueChanged.
    current = ClampValue(current);
    UpdateVisuals();
}

} // namespace engine
