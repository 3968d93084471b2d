#pragma once

#include "engine/platform/AdNetwork.h"
#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
class Button;
class ConfigValue;
class Image;
class RectTransform;
class Text;
struct Rect;
} // namespace engine

/// The ad manager: the start-up ad phase (remote settings, the update check on devices, the
/// ad network's start-up and one app-open ad), then the interstitial, rewarded and banner
/// placements for the rest of the run. The first one created becomes `Instance` and is kept
/// across scene loads; a later copy destroys its object at once and does nothing else.
///
/// Every placement takes callbacks and calls them at most once per request; a refused request
/// calls its failure callback at once. Answers that belong to a request replaced by a newer
/// one are dropped. Ad events come from the ad network at step 1 of a frame.
class AdsManagerAdmob : public engine::Behaviour {
    ENGINE_OBJECT(AdsManagerAdmob, engine::Behaviour)

public:
    using Callback = std::function<void()>;
    using BannerCallback = std::function<void(bool)>;

    /// The one live manager; null before the first and after it is destroyed.
    inline static engine::Ref<AdsManagerAdmob> Instance;

    // Caps and switches; the remote settings may replace them.
    int InterstitialPerSession = 100; // "IntPerSession"
    int BannerPerSession = 100;       // "BanPerSession"
    int RewardedPerSession = 100;     // "RewPerSession"
    bool InterstitialSkip = false;    // "InterstitialSkip": refuse every interstitial
    bool OpenAppSkip = false;         // "OpenAppSkip": no app-open ad

    /// Raised when the start-up ad phase ends; its one handler sets `OpenAppShownInSession`.
    engine::Event<> OnOpenAppDone;

    engine::Ref<engine::Image> LoadingPanel; // the full-screen overlay; null: no overlay
    engine::Ref<engine::Text> LoaderText;    // the overlay's message line; optional
    std::string loaderSprite;                // the overlay's own sprite, remembered at start-up

    int bannerShown = 0;
    int interstitialShown = 0;
    int rewardedShownCount = 0;

    bool RemoveAds = false; // every placement refused; nothing sets it
    std::string AppId_android = "local-app~bistro";
    std::string bannerId_android = "local-unit/banner";
    std::string interestitialId_android = "local-unit/interstitial";
    std::string rewardedVideoId_android = "local-unit/rewarded";
    std::string OpenApp_Android = "local-unit/app-open";
    std::string AppId_iOS, bannerId_iOS, interestitialId_iOS, rewardedVideoId_iOS, mediationId_iOS, OpenApp_IOS;
    bool TestModeEnabled = false;
    std::string ConsentDeviceHash = "0123456789ABCDEF0123456789ABCDEF";
    float DelayAfterInterstitial = 0.01f; // seconds before the overlay goes after an interstitial

    bool IsInitialized = false; // the ad network reported its start-up
    bool BannerLoaded = false;
    bool IsRewarded = false;         // the last rewarded ad paid
    bool isOpenAppShowingAd = false; // an app-open ad is on screen
    bool OpenAppShownInSession = false;
    bool adOpened = false;

    /// The update check's outcome: "skipped" (desktop), "no update", "flow ended", "failed";
    /// "" while it has not ended.
    std::string updateCheck;

    // Ad-unit ids: the test id of the format when `TestModeEnabled`, else the Android one.
    std::string OpenAppId() const;
    std::string bannerId() const;
    std::string interestitialId() const;
    std::string rewardedVideoId() const;
    const std::string& AppId() const { return AppId_android; }

    /// The overlay's state for dumps: "hidden", "loading" or "ad".
    std::string OverlayState() const;

    // ---- start-up ----
    void Awake() override;
    void OnDestroy() override;
    void ShowLoadingScreen();
    void HideLoadingScreen();
    void ResetLoaderText();
    void ProceedApplicationFlow();
    void SetupConsentPrivacyButton(engine::Button& button);
    void ShowPrivacyOptionsForm(engine::Button& button);
    bool IsIDFARequired() const { return false; }
    void InitialiseAll();
    void LoadOpenAppAd();
    void ShowOpenAppAd();

    /// A remote number as a whole number: truncated within the int range; NaN keeps `current`.
    static int RemoteInt(double value, int current);
    /// A remote number as a switch: true above 0; NaN keeps `current`.
    static bool RemoteBool(double value, bool current);
    /// Copies the five remote keys present in `values` onto the caps and switches.
    void ApplyRemoteValues(const std::map<std::string, engine::ConfigValue>& values);

    // ---- placements ----
    /// `OnClosed` is called exactly once, whether or not an ad was shown.
    void ShowInterstitial(Callback OnClosed, float delay);
    /// `ShowInterstitial` on `Instance`; without a manager the request is refused and
    /// `OnClosed` runs at once.
    static void ShowInterstitialOrContinue(Callback OnClosed, float delay);
    /// Exactly one of the two is called: `OnRewarded` when a reward above 0 was paid, else
    /// `OnFailed` (refused, no ad, failed, closed before the reward).
    void ShowRewarded(Callback OnFailed, Callback OnRewarded);
    /// A banner over `container` (Android only); the callback gets true once it is on screen,
    /// false when refused or failed, at most once per request.
    void ShowAdaptiveBanner(engine::RectTransform* container, BannerCallback BannerShownOrFailed);
    void HideAdaptiveBanner();
    void InterstitialCloseSwitch();

    /// The rectangle's screen box in pixels from the top-left corner: x, y, width, height.
    static engine::Rect RectTransformToScreenSpace(const engine::RectTransform& rTransform);
    /// Pixels to density-independent units: px / (dpi / 160); unchanged when the dpi is below 1.
    static float convertPixelsToDp(float px);

    std::shared_ptr<engine::BannerView> AdaptiveBannerView; // the current banner; null: none

private:
    enum class Look { Hidden, Loading, Ad };

    static bool InternetReachable();
    void SetAdLook();
    void EndOpenAppPhase();
    void FetchRemoteSettings();
    void CheckForUpdate();
    engine::Routine UpdateRoutine();
    engine::Routine ShowWhenDrawn(std::shared_ptr<engine::FullScreenAd> ad, int kind, int request);

    void OnOpenAppLoaded(int request, std::shared_ptr<engine::FullScreenAd> ad, bool failed);
    void OnOpenAppOpened();
    void OnOpenAppClosed();
    void OnOpenAppFailed(engine::AdError error);
    void MarkOpenAppShown();

    void LoadInterstitial();
    void OnInterstitialLoaded(int request, std::shared_ptr<engine::FullScreenAd> ad, bool failed);
    void FinishInterstitial(bool closed);
    void DestroyInterstitial();

    void OnRewardedLoaded(int request, std::shared_ptr<engine::FullScreenAd> ad, bool failed);
    void FailRewarded();
    void DestroyRewarded();

    void OnBannerLoaded(int request);
    void OnBannerFailed(int request);

    Look look = Look::Hidden;
    std::shared_ptr<engine::FullScreenAd> appOpenAd;
    std::shared_ptr<engine::FullScreenAd> interstitialAd;
    std::shared_ptr<engine::FullScreenAd> rewardedAd;
    Callback _OnInterstitialFailed, _OnInterstitialClosed; // one continuation, stored twice
    Callback _OnRewardedFailed, _OnRewarded;
    BannerCallback AdaptiveBannerCallback;
    // Numbers of the current requests; an answer carrying an older number is dropped.
    int appOpenRequest = 0;
    int interstitialRequest = 0;
    int rewardedRequest = 0;
    int bannerRequest = 0;
};
