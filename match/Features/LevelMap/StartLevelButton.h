#pragma once

#include "engine/runtime/Behaviour.h"

/// The selected-level popup's start button: counts an interstitial opportunity and starts the
/// session, after the interstitial on the 4th, 6th, 8th ... start of the run.
class StartLevelButton : public engine::Behaviour {
    ENGINE_OBJECT(StartLevelButton, engine::Behaviour)

public:
    StartLevelButton() = default;

    void OnClick();

    static constexpr float kInterstitialDelay = 0.01f;

private:
    /// Clears a stuck panel animation count, then starts the selected level's session.
    static void StartSession();
};
