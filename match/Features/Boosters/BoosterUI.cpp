/*
 * Shows and hides the overlay of a running booster by stepping its animation clips frame by frame.
 * Show, Hide and Play all end in PlayClip, and hiding deactivates the object once the clip is
 * over. The routines are static and take a reference to the overlay instead of using this, so they
 * can notice that it has been destroyed between two frames.
 */
#include "match/Features/Boosters/BoosterUI.h"

#include "engine/anim/Animation.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"

#include "match/Features/Boosters/BoosterAssistant.h"

#include <algorithm>

ENGINE_REGISTER(BoosterUI) { type.Field("cancel", &BoosterUI::cancel).Method("Cancel", &BoosterUI::Cancel); }

void BoosterUI::Awake() {
    main = this;
    anim = gameObject().GetComponent<engine::Animation>();
    gameObject().SetActive(false);
    if (engine::Button* button = cancel.Get())
        button->onClick.Add(*this, &BoosterUI::Cancel);
}

engine::Routine BoosterUI::Show() {
    // Activated within the call itself, before the clip routine is made.
    gameObject().SetActive(true);
    return PlayClip(engine::Ref<BoosterUI>(this), kShowClip);
}

engine::Routine BoosterUI::Hide() { return HideRoutine(engine::Ref<BoosterUI>(this)); }

void BoosterUI::StartHide() { StartCoroutine(Hide()); }

engine::Routine BoosterUI::Play(std::string clip) { return PlayClip(engine::Ref<BoosterUI>(this), std::move(clip)); }

void BoosterUI::Cancel() {
    if (BoosterAssistant* assistant = BoosterAssistant::main.Get())
        assistant->Cancel(false);
}

engine::Routine BoosterUI::PlayClip(engine::Ref<BoosterUI> self, std::string clip) {
    BoosterUI* ui = self.Get();
    engine::Animation* player = ui ? ui->anim.Get() : nullptr;
    const engine::AnimationState* state = player ? player->GetState(clip) : nullptr;
    // With no player or no such clip the routine ends without a wait; Hide then still deactivates
    // the object.
    if (!state)
        co_return;
    const float length = state->length();
    float time = 0.0f;
    for (;;) {
        // Looked up at every step: the overlay may be gone after a wait.
        BoosterUI* current = self.Get();
        engine::Animation* clipPlayer = current ? current->anim.Get() : nullptr;
        if (!clipPlayer)
            co_return;
        // Clamped so that the last sample falls exactly on the clip's end: a length of 0.5 s with
        // frames of 0.2 s is sampled at 0, 0.2, 0.4 and 0.5.
        clipPlayer->SampleAt(clip, std::min(time, length));
        if (time >= length)
            break;
        co_yield engine::Yield();
        time += engine::Time::unscaledDeltaTime();
    }
    // Leaves the final pose in place for a frame before the caller goes on, for instance to
    // deactivate the object.
    co_yield engine::Yield();
}

engine::Routine BoosterUI::HideRoutine(engine::Ref<BoosterUI> self) {
    engine::Routine clip = PlayClip(self, kHideClip);
    co_yield engine::Yield(std::move(clip));
    if (BoosterUI* ui = self.Get())
        ui->gameObject().SetActive(false);
}
