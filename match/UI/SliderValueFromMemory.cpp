/*
 * Copies a stored preference into a slider on each enable; moving the slider is not written back
 * here.
 */
#include "match/UI/SliderValueFromMemory.h"

#include "engine/data/FieldCodec.h"
#include "engine/data/Prefs.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Slider.h"

ENGINE_REGISTER(SliderValueFromMemory) {
    type.Field("key", &SliderValueFromMemory::key).Field("slider", &SliderValueFromMemory::slider);
}

void SliderValueFromMemory::Awake() {
    if (!slider)
        slider = gameObject().GetComponent<engine::Slider>();
}

void SliderValueFromMemory::OnEnable() {
    // Read on each enable, so a preference changed while hidden shows up next time.
    if (engine::Slider* s = slider.Get())
        s->SetValue(engine::Prefs::GetFloat(key, 0.0f));
}
