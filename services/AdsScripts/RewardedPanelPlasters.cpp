/*
 * Drives a panel that offers a rewarded video. Enabling it restores the starting look and binds
 * both buttons; pressing the video button locks them, shows the waiting animation and asks the ad
 * manager for an ad. The manager's answer arrives through one of two callbacks, and both stop the
 * animation, hide the video button and unlock closing. A further offer needs the panel to be
 * disabled and enabled again.
 */
#include "services/AdsScripts/RewardedPanelPlasters.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "services/AdsScripts/AdsManagerAdmob.h"
#include "services/AdsScripts/PanelControls.h"

ENGINE_REGISTER(RewardedPanelPlasters) {
    type.Field("BtnVideo", &RewardedPanelPlasters::BtnVideo)
        .Field("BtnClose", &RewardedPanelPlasters::BtnClose)
        .Field("text", &RewardedPanelPlasters::text)
        .Field("animator", &RewardedPanelPlasters::animator)
        .Field("message", &RewardedPanelPlasters::message);
}

namespace {

using namespace PanelControls;

// Turns off input and the object itself, so OnEnable has to restore both. An unset reference is
// skipped.
void HideVideo(const engine::Ref<engine::Button>& video) {
    if (engine::Button* b = video.Get()) {
        b->SetInteractable(false);
        b->gameObject().SetActive(false);
    }
}

} // namespace

void RewardedPanelPlasters::OnEnable() {
    SetActive(animator, false);
    if (engine::Button* video = BtnVideo.Get())
        video->gameObject().SetActive(true);
    Rebind(BtnClose, *this, &RewardedPanelPlasters::OnClose);
    SetInteractable(BtnVideo, true);
    SetInteractable(BtnClose, true);
    SetText(text, message);
    Rebind(BtnVideo, *this, &RewardedPanelPlasters::OnVideo);
}

void RewardedPanelPlasters::OnClose() {
    SetActive(animator, false);
    SetText(text, message);
    gameObject().SetActive(false);
}

void RewardedPanelPlasters::OnVideo() {
    SetInteractable(BtnVideo, false);
    // Closing is locked while the request is pending; OnFailed and OnRewarded are what unlock it.
    SetInteractable(BtnClose, false);
    SetActive(animator, true);
    SetText(text, kLoadingText);
    AdsManagerAdmob* manager = AdsManagerAdmob::Instance.Get();
    // The callbacks may run after the panel is gone, so they capture a reference and resolve it
    // when called instead of keeping a raw pointer.
    engine::Ref<RewardedPanelPlasters> self(this);
    auto failed = [self] {
        if (RewardedPanelPlasters* panel = self.Get())
            panel->OnFailed();
    };
    if (!manager) {
        failed(); // no ad manager: refused, so the close button works again
        return;
    }
    manager->ShowRewarded(failed, [self] {
        if (RewardedPanelPlasters* panel = self.Get())
            panel->OnRewarded();
    });
}

void RewardedPanelPlasters::OnFailed() {
    SetActive(animator, false);
    HideVideo(BtnVideo);
    SetInteractable(BtnClose, true);
    SetText(text, kFailedText);
}

void RewardedPanelPlasters::OnRewarded() {
    SetActive(animator, false);
    HideVideo(BtnVideo);
    if (OnRewardedCallback)
        OnRewardedCallback();
    SetInteractable(BtnClose, true);
}
