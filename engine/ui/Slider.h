#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

inline constexpr EnumName<SliderDirection> kSliderDirectionNames[] = {{SliderDirection::LeftToRight, "LeftToRight"},
                                                                      {SliderDirection::RightToLeft, "RightToLeft"},
                                                                      {SliderDirection::BottomToTop, "BottomToTop"},
                                                                      {SliderDirection::TopToBottom, "TopToBottom"}};
inline constexpr EnumTable<SliderDirection> kSliderDirectionTable{"Direction", kSliderDirectionNames};
constexpr const EnumTable<SliderDirection>& EnumTableOf(SliderDirection) { return kSliderDirectionTable; }

/// A value between `minValue` and `maxValue` (whole numbers with `wholeNumbers`), shown by
/// `fillRect` (stretched from the start to the value, or the fill amount of a filled Image on
/// it) and `handleRect` (placed at the value). Pressing or dragging inside the handle's parent
/// rectangle (else the fill's parent) sets the value from the pointer; a drag on the handle
/// keeps the grab offset. `onValueChanged` is raised on every change but SetValueWithoutNotify.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    ENGINE_OBJECT(Slider, Selectable)

public:
    Slider() = default;

    Event<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    SliderDirection direction() const { return dir; }
    void SetDirection(SliderDirection value);
    float minValue() const { return minimum; }
    void SetMinValue(float value);
    float maxValue() const { return maximum; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return whole; }
    void SetWholeNumbers(bool value);
    float value() const;
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// Data loading: stores the authored value as it is (the bounds may not be read yet); it is
    /// clamped when the slider is enabled.
    void SetValueFromData(float value) { current = value; }
    /// 0..1 between the bounds (0 when they are equal).
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    /// Brings the fill and the handle in line with the value.
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnEnable() override;

private:
    void Set(float input, bool sendCallback);
    float ClampValue(float input) const;
    int Axis() const;
    bool Reversed() const;
    bool MayDrag(const PointerEventData& eventData) const;
    void UpdateDrag(const PointerEventData& eventData, const Camera* camera);

    SliderDirection dir = SliderDirection::LeftToRight;
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool whole = false;
    float current = 0.0f;
    Vector2 grabOffset{0.0f, 0.0f};
};

} // namespace engine
