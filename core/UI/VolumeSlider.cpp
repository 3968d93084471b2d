/*
 * Ties a slider to a stored volume in both directions. Start copies the stored value into the
 * slider and then subscribes Changed, which passes the slider itself to the live AudioAssistant. A
 * missing slider is reported once at start and leaves the component idle.
 */
#include "core/UI/VolumeSlider.h"

#include "engine/base/Log.h"
#include "engine/base/PathPart.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Prefs.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Slider.h"

#include "core/Assistants/AudioAssistant.h"

#include <algorithm>

ENGINE_REGISTER(VolumeSlider) { type.Field("kind", &VolumeSlider::kind); }

void VolumeSlider::Start() {
    engine::Slider* slider = GetComponent<engine::Slider>();
    if (!slider) {
        engine::Log::Warning("VolumeSlider: " + engine::QuoteForLog(gameObject().GetName()) +
                             " has no slider, so it changes no volume.");
        return;
    }
    const float stored = kind == VolumeKind::Music ? AudioAssistant::StoredMusicVolume()
                                                   : engine::Prefs::GetFloat(AudioAssistant::kSFXVolumePref,
                                                                             AudioAssistant::kDefaultSFXVolume);
    // Set before the listener is added and without a notice, so showing the stored value is not
    // taken for a change by the user.
    slider->SetValueWithoutNotify(std::clamp(stored, 0.0f, 1.0f));
    slider->onValueChanged.Add(*this, &VolumeSlider::Changed);
}

void VolumeSlider::Changed(float /*value*/) {
    AudioAssistant* audio = AudioAssistant::main.Get();
    const engine::Slider* slider = GetComponent<engine::Slider>();
    // With no audio assistant alive the change is dropped.
    if (!audio || !slider)
        return;
    if (kind == VolumeKind::Music)
        audio->ChangeMusicVolume(*slider);
    else
        audio->ChangeSFXVolume(*slider);
}
