/*
 * Requests a banner over one slot and takes it down again, optionally after a minimum time on
 * screen. `ShowAds` passes the request to the ad manager, whose answer is stored as a time stamp
 * and a served flag. `HideAds` derives a target time from the stamps and starts a coroutine that
 * waits for the answer, moves the progress bar, hides the banner and then runs the caller's
 * callback.
 */
#include "services/AdsScripts/BannerConroller.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include "services/AdsScripts/AdsManagerAdmob.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

ENGINE_REGISTER(BannerConroller) {
    type.Field("Banner1", &BannerConroller::Banner1)
        .Field("AdLoader", &BannerConroller::AdLoader)
        .Field("LoadingSlider", &BannerConroller::LoadingSlider)
        .Field("SliderText", &BannerConroller::SliderText);
}

void BannerConroller::Start() {
    if (engine::GameObject* loader = AdLoader.Get())
        loader->SetActive(false);
}

void BannerConroller::DisableImg(engine::RectTransform* rectTransform) {
    if (!rectTransform)
        return;
    if (auto* image = rectTransform->gameObject().GetComponent<engine::Image>())
        image->SetEnabled(false);
}

std::string BannerConroller::PercentText(float value) {
    // The cast drops the fraction, so 0.999 still reads "99%".
    return fmt::format("{:02d}%", static_cast<int>(value * 100.0f));
}

void BannerConroller::ShowProgress(float value) {
    if (engine::Slider* slider = LoadingSlider.Get())
        slider->SetValue(value);
    // The value is read back from the slider, so the label agrees with the bar even if the slider
    // adjusted it.
    if (engine::Text* text = SliderText.Get())
        text->SetText(PercentText(LoadingSlider ? LoadingSlider->value() : value));
}

void BannerConroller::ShowAds() {
    // Cleared before the request because the manager may refuse at once, inside the call. Clearing
    // it afterwards would erase that answer and leave a timed hide waiting.
    AnyRequestServed = false;
    if (engine::RectTransform* slot = Banner1.Get()) {
        adsRequested = true;
        if (AdsManagerAdmob* manager = AdsManagerAdmob::Instance.Get()) {
            // The answer can come after this controller is destroyed; the reference then yields
            // null and the answer is dropped.
            engine::Ref<BannerConroller> self(this);
            manager->ShowAdaptiveBanner(slot, [self](bool shown) {
                if (BannerConroller* controller = self.Get())
                    controller->BannerShownOrFailed_1(shown);
            });
        } else {
            BannerShownOrFailed_1(false); // no ad manager: refused, so a timed hide need not wait
        }
    }
    ShowProgress(0.0f);
}

void BannerConroller::ShowAdsOnDemand() {
    DisableImg(Banner1.Get());
    ShowAds();
}

void BannerConroller::BannerShownOrFailed_1(bool shown) {
    // A failed banner is back-dated by the long minimum so that it adds no wait: failing at 20 s
    // stamps 15, and 15 + 5 = 20 is already reached.
    TimeAdShownAt[0] = engine::Time::realtimeSinceStartup() - (shown ? 0.0f : BannerTimeLong);
    AnyRequestServed = true;
}

void BannerConroller::HideAdsFromUI(bool) {
    if (AdsManagerAdmob* manager = AdsManagerAdmob::Instance.Get())
        manager->HideAdaptiveBanner();
}

void BannerConroller::HideAds(std::function<void()> callback, bool ShortDuration) {
    if (engine::GameObject* loader = AdLoader.Get())
        loader->SetActive(true);
    timeDif = ShortDuration ? BannerTimeShort : BannerTimeLong;
    targetTime = std::max(TimeAdShownAt[0], TimeAdShownAt[1]) + timeDif;
    StartCoroutine(HideRoutine(std::move(callback)));
}

engine::Routine BannerConroller::HideRoutine(std::function<void()> callback) {
    const float askedAt = engine::Time::realtimeSinceStartup();
    // Waits at most ten seconds for the manager's answer, and not at all when no banner was
    // requested since the last timed hide.
    while (adsRequested && !AnyRequestServed && engine::Time::realtimeSinceStartup() - askedAt < 10.0f)
        co_yield engine::Yield();
    while (engine::Time::realtimeSinceStartup() < targetTime) {
        const float now = engine::Time::realtimeSinceStartup();
        // Progress comes from the time left: with a target of 15 s and a minimum of 3 s, 14 s
        // gives 1 - 1/3, about 0.67. The test on `timeDif` avoids a division by zero.
        ShowProgress(timeDif > 0.0f ? 1.0f - (targetTime - now) / timeDif : 1.0f);
        co_yield engine::Yield();
    }
    ShowProgress(1.0f);
    if (AdsManagerAdmob* manager = AdsManagerAdmob::Instance.Get())
        manager->HideAdaptiveBanner();
    adsRequested = false;
    if (engine::GameObject* loader = AdLoader.Get())
        loader->SetActive(false);
    if (callback)
        callback();
    const float now = engine::Time::realtimeSinceStartup();
    TimeAdShownAt = {now, now};
    adShown = {false, false};
    AnyRequestServed = false;
}
