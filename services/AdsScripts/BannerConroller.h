#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <array>
#include <functional>
#include <string>

namespace engine {
class GameObject;
class RectTransform;
class Slider;
class Text;
} // namespace engine

/// One banner slot of a screen layout: asks the ad manager for a banner over `Banner1`, and
/// hides it again, at once or after a minimum time on screen with a progress bar.
class BannerConroller : public engine::Behaviour {
    ENGINE_OBJECT(BannerConroller, engine::Behaviour)

public:
    enum class BannerType { TOP = 0, BOTTOM = 1, TOP_BOTTOM = 2 };

    /// Seconds a banner stays up at least (long form); also the age a failed banner is given.
    inline static float BannerTimeLong = 5.0f;
    /// Seconds a banner stays up at least (short form).
    inline static float BannerTimeShort = 3.0f;

    BannerType bannerType = BannerType::BOTTOM;     // not read
    engine::Ref<engine::RectTransform> Banner1;     // the slot; its image is a placeholder
    engine::Ref<engine::GameObject> AdLoader;       // waiting indicator of the timed hide
    engine::Ref<engine::Slider> LoadingSlider;      // progress of the timed hide
    engine::Ref<engine::Text> SliderText;           // the progress in percent
    std::array<float, 2> TimeAdShownAt{0.0f, 0.0f}; // real time a banner was shown or hidden
    std::array<bool, 2> adShown{false, false};
    bool AnyRequestServed = false;
    bool adsRequested = false;
    float targetTime = 0.0f;
    float timeDif = 0.0f;

    void Start() override;

    void ShowAdsOnDemand();
    void ShowAds();
    /// Disables the placeholder image of `rectTransform` (none: nothing).
    void DisableImg(engine::RectTransform* rectTransform);
    /// Hides the banner at once; `ShortDuration` is not used.
    void HideAdsFromUI(bool ShortDuration);
    /// Hides the banner once it has been up `BannerTimeShort` or `BannerTimeLong` seconds,
    /// then calls `callback`.
    void HideAds(std::function<void()> callback, bool ShortDuration);
    void BannerShownOrFailed_1(bool shown);

    /// A progress value as the percent text: "07%", "50%", "100%".
    static std::string PercentText(float value);

private:
    engine::Routine HideRoutine(std::function<void()> callback);
    void ShowProgress(float value);
};
