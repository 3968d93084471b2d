/*
 * Plays one fixed sound for every click of the engine::Button on the same object. Start looks the
 * button up and subscribes PlayClick to it; without a button it logs a warning and the component
 * stays silent.
 */
#include "core/Assistants/ButtonSound.h"

#include "engine/base/Log.h"
#include "engine/base/PathPart.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"

#include "core/Assistants/AudioAssistant.h"

ENGINE_REGISTER(ButtonSound) { type.Method("PlayClick", &ButtonSound::PlayClick); }

void ButtonSound::Start() {
    engine::Button* button = GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Warning("ButtonSound: " + engine::QuoteForLog(gameObject().GetName()) +
                             " has no button, so no click plays \"UIButton\".");
        return;
    }
    // Bound to this component: the button stops calling it once it is destroyed.
    button->onClick.Add(*this, &ButtonSound::PlayClick);
}

void ButtonSound::PlayClick() { AudioAssistant::Shot(kClickSound); }
