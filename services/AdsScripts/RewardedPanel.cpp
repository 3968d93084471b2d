/*
 * Drives a video offer through its offer, loading, failed and rewarded states. `OnEnable` sets up
 * the offer, `OnVideo` requests the ad, and the manager's answer leads to `OnFailed` or
 * `OnRewarded`. These steps write their message to `popupMsgs`, which `LateUpdate` copies to the
 * label.
 */
#include "services/AdsScripts/RewardedPanel.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "services/AdsScripts/AdsManagerAdmob.h"
#include "services/AdsScripts/PanelControls.h"

ENGINE_REGISTER(RewardedPanel) {
    type.Field("BtnVideo", &RewardedPanel::BtnVideo)
        .Field("BtnClose", &RewardedPanel::BtnClose)
        .Field("text", &RewardedPanel::text)
        .Field("animator", &RewardedPanel::animator)
        .Field("adsymbol", &RewardedPanel::adsymbol)
        .Field("popupMsgs", &RewardedPanel::popupMsgs);
}

using namespace PanelControls;

void RewardedPanel::OnEnable() {
    SetActive(animator, false);
    if (engine::Button* video = BtnVideo.Get())
        video->gameObject().SetActive(true);
    SetActive(adsymbol, true);
    Rebind(BtnClose, *this, &RewardedPanel::OnClose);
    SetInteractable(BtnVideo, true);
    SetInteractable(BtnClose, true);
    popupMsgs = kOfferText;
    // A reward leaves this button bound to `SwitchOff`; without the rebind, the next offer's video
    // button would only close the panel.
    Rebind(BtnVideo, *this, &RewardedPanel::OnVideo);
}

void RewardedPanel::LateUpdate() {
    // The label is overwritten on every update, so a message must be changed through `popupMsgs`;
    // text set directly on the label does not last.
    if (engine::Text* label = text.Get())
        label->SetText(popupMsgs);
}

void RewardedPanel::OnClose() {
    SetActive(animator, false);
    popupMsgs = kOfferText;
    gameObject().SetActive(false);
}

void RewardedPanel::OnVideo() {
    // Both buttons are blocked while the request runs. This must come before the request: a
    // refusal calls `OnFailed` at once, and blocking afterwards would disable the close button it
    // has just enabled.
    SetInteractable(BtnVideo, false);
    SetInteractable(BtnClose, false);
    SetActive(animator, true);
    popupMsgs = kLoadingText;
    engine::Ref<RewardedPanel> self(this);
    auto failed = [self] {
        if (RewardedPanel* panel = self.Get())
            panel->OnFailed();
    };
    AdsManagerAdmob* manager = AdsManagerAdmob::Instance.Get();
    if (!manager) {
        failed(); // no ad manager: refused
        return;
    }
    manager->ShowRewarded(failed, [self] {
        if (RewardedPanel* panel = self.Get())
            panel->OnRewarded();
    });
}

void RewardedPanel::OnFailed() {
    SetActive(animator, false);
    // The video button stays off after a failure; closing the panel and opening it again restores
    // the offer.
    SetInteractable(BtnVideo, false);
    SetInteractable(BtnClose, true);
    popupMsgs = kFailedText;
    SetActive(adsymbol, true);
}

void RewardedPanel::OnRewarded() {
    SetActive(animator, false);
    SetInteractable(BtnVideo, true);
    SetInteractable(BtnClose, false);
    popupMsgs = kRewardedText;
    SetActive(adsymbol, false);
    // With close disabled, the video button becomes the way out. The rebind removes `OnVideo`, so
    // the click does not request another ad.
    Rebind(BtnVideo, *this, &RewardedPanel::SwitchOff);
}

void RewardedPanel::SwitchOff() { gameObject().SetActive(false); }
