/*
 * Runs a popup that trades a rewarded ad for the caller's success callback. `Show` stores both
 * outcome callbacks and opens the popup, and Yes passes the request to the ad manager. The answer
 * returns through `OnRewardSuccess` or `OnRewardFail`, which change the controls, drop the
 * callback that no longer applies and run the other. Close puts the buttons back for the next
 * offer.
 */
#include "services/AdsScripts/Rewarded.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include "core/UI/UIAssistant.h"
#include "services/AdsScripts/AdsManagerAdmob.h"

#include <utility>

ENGINE_REGISTER(Rewarded) {
    type.Field("_btnYes", &Rewarded::_btnYes)
        .Field("_btnNo", &Rewarded::_btnNo)
        .Field("_btnclose", &Rewarded::_btnclose)
        .Field("_text", &Rewarded::_text)
        .Field("adsymbol", &Rewarded::adsymbol);
}

namespace {

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get())
        b->gameObject().SetActive(shown);
}

void Bind(const engine::Ref<engine::Button>& button, Rewarded& owner, void (Rewarded::*method)()) {
    if (engine::Button* b = button.Get()) {
        // Without this, a repeated bind would run the handler twice per click. It also removes
        // listeners that other code added to the button.
        b->onClick.RemoveAll();
        b->onClick.Add(owner, method);
    }
}

} // namespace

void Rewarded::Start() {
    Bind(_btnYes, *this, &Rewarded::OnBtnYes);
    Bind(_btnNo, *this, &Rewarded::OnBtnNo);
    Bind(_btnclose, *this, &Rewarded::OnBtnClose);
}

void Rewarded::OnEnable() {
    // The same object serves several offers, so the text and mark left by the last outcome are
    // reset on each enable.
    if (engine::Text* text = _text.Get())
        text->SetText(kOfferText);
    if (engine::GameObject* mark = adsymbol.Get())
        mark->SetActive(true);
}

void Rewarded::Show(std::function<void()> onRewardSuccess, std::function<void()> onRewardFailed) {
    // Stored before the popup is activated, replacing callbacks left from an earlier offer.
    mOnRewardSuccess = std::move(onRewardSuccess);
    mOnRewardFailed = std::move(onRewardFailed);
    gameObject().SetActive(true);
}

void Rewarded::OnBtnYes() {
    // The ad's answer may arrive after the popup is destroyed; the reference then yields null and
    // nothing is called.
    engine::Ref<Rewarded> self(this);
    auto fail = [self] {
        if (Rewarded* popup = self.Get())
            popup->OnRewardFail();
    };
    AdsManagerAdmob* manager = AdsManagerAdmob::Instance.Get();
    if (!manager) {
        fail(); // no ad manager: refused
        return;
    }
    manager->ShowRewarded(fail, [self] {
        if (Rewarded* popup = self.Get())
            popup->OnRewardSuccess();
    });
}

void Rewarded::OnRewardSuccess() {
    SetShown(_btnNo, false);
    SetShown(_btnYes, false);
    SetShown(_btnclose, true);
    if (engine::Text* text = _text.Get())
        text->SetText(kRewardedText);
    if (engine::GameObject* mark = adsymbol.Get())
        mark->SetActive(false);
    mOnRewardFailed = nullptr;
    // The member is emptied before the call, so the callback runs once, and a callback that calls
    // `Show` again keeps the new callbacks it stores.
    if (auto call = std::exchange(mOnRewardSuccess, nullptr))
        call();
}

void Rewarded::OnRewardFail() {
    SetShown(_btnclose, true);
    if (engine::Text* text = _text.Get())
        text->SetText(kFailedText);
    mOnRewardSuccess = nullptr;
    if (auto call = std::exchange(mOnRewardFailed, nullptr))
        call();
}

void Rewarded::OnBtnNo() {
    gameObject().SetActive(false);
    if (UIAssistant* ui = UIAssistant::main.Get())
        ui->ShowPage("BoostersMenu");
}

void Rewarded::OnBtnClose() {
    if (engine::Text* text = _text.Get())
        text->SetText(kOfferText);
    gameObject().SetActive(false);
    // Undoes the layout set by `OnRewardSuccess`. `OnEnable` does not touch the buttons, so
    // without this the next offer would open without Yes and No.
    SetShown(_btnNo, true);
    SetShown(_btnYes, true);
    SetShown(_btnclose, false);
}
