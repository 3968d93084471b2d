/*
 * Sends a press of start through the interstitial count: the session starts at once, or
 * `StartSession` is handed over as the callback to run after the advertisement.
 */
#include "match/Features/LevelMap/StartLevelButton.h"

#include "engine/base/Log.h"

#include "core/UI/CPanel.h"
#include "match/SessionAssistant.h"

ENGINE_REGISTER(StartLevelButton) { type.Method("OnClick", &StartLevelButton::OnClick); }

void StartLevelButton::OnClick() {
    if (SessionAssistant::CountInterstitial())
        SessionAssistant::ShowInterstitial(&StartLevelButton::StartSession, kInterstitialDelay);
    else
        StartSession();
}

void StartLevelButton::StartSession() {
    // Only a positive count is reset; zero or less is left alone.
    if (CPanel::uiAnimation > 0)
        CPanel::uiAnimation = 0;
    SessionAssistant* assistant = SessionAssistant::instance.Get();
    if (!assistant) {
        engine::Log::Error("StartLevelButton: no session manager");
        return;
    }
    engine::Log::Info("StartLevelButton: session manager " + assistant->gameObject().GetName());
    assistant->StartSession();
}
