#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <string>

namespace engine {
class Animation;
class Button;
} // namespace engine

/// The overlay shown while a booster runs, with the cancel button of pick boosters. Its clips
/// are sampled by hand in unscaled time, so they also run while the game's time stands still.
class BoosterUI : public engine::Behaviour {
    ENGINE_OBJECT(BoosterUI, engine::Behaviour)

public:
    static constexpr const char* kShowClip = "ScoreBonusShow";
    static constexpr const char* kHideClip = "ScoreBonusHide";

    BoosterUI() = default;

    /// The most recently created overlay; null when none or it is gone.
    inline static engine::Ref<BoosterUI> main;

    engine::Ref<engine::Button> cancel;  // scene data
    engine::Ref<engine::Animation> anim; // found on the object when it is created

    /// Becomes `main`, finds its clip player, hides its object and binds the cancel button.
    void Awake() override;

    /// Activates the object and plays the show clip.
    engine::Routine Show();
    /// Plays the hide clip, then deactivates the object.
    engine::Routine Hide();
    /// `Hide` as a routine of the overlay itself.
    void StartHide();
    /// Plays `clip` to its end, sampled by hand; ends one frame after reaching its length.
    engine::Routine Play(std::string clip);
    /// Cancels the running booster without hiding the overlay.
    void Cancel();

private:
    static engine::Routine PlayClip(engine::Ref<BoosterUI> self, std::string clip);
    static engine::Routine HideRoutine(engine::Ref<BoosterUI> self);
};
