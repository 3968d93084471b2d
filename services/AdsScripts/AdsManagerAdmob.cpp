/*
 * Drives the advertising of the game: an app-open ad at start-up, then interstitials, rewarded ads
 * and a banner on request. Start-up is a chain of callbacks in which `Awake` fetches remote
 * settings, then checks for an app update, then initialises the ad network, and the app-open phase
 * ends by raising `OnOpenAppDone`. Full-screen ads share one overlay panel and one coroutine,
 * `ShowWhenDrawn`, which blackens the panel before the ad appears. Each format has a request
 * counter that is copied into its load callback, so an answer to a replaced request is recognised
 * and its result dropped. Callers' callbacks are moved out of their fields before they run, which
 * keeps one request from reporting twice.
 */
#include "services/AdsScripts/AdsManagerAdmob.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/Rect.h"
#include "engine/data/FieldCodec.h"
#include "engine/platform/AppUpdate.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/RemoteConfig.h"
#include "engine/render/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneManager.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "services/AdsScripts/RoutineUtils.h"

#include <cmath>
#include <exception>
#include <limits>
#include <utility>

ENGINE_REGISTER(AdsManagerAdmob) {
    type.Field("InterstitialPerSession", &AdsManagerAdmob::InterstitialPerSession)
        .Field("BannerPerSession", &AdsManagerAdmob::BannerPerSession)
        .Field("RewardedPerSession", &AdsManagerAdmob::RewardedPerSession)
        .Field("InterstitialSkip", &AdsManagerAdmob::InterstitialSkip)
        .Field("OpenAppSkip", &AdsManagerAdmob::OpenAppSkip)
        .Field("LoadingPanel", &AdsManagerAdmob::LoadingPanel)
        .Field("LoaderText", &AdsManagerAdmob::LoaderText)
        .Field("RemoveAds", &AdsManagerAdmob::RemoveAds)
        .Field("AppId_android", &AdsManagerAdmob::AppId_android)
        .Field("bannerId_android", &AdsManagerAdmob::bannerId_android)
        .Field("interestitialId_android", &AdsManagerAdmob::interestitialId_android)
        .Field("rewardedVideoId_android", &AdsManagerAdmob::rewardedVideoId_android)
        .Field("OpenApp_Android", &AdsManagerAdmob::OpenApp_Android)
        .Field("AppId_iOS", &AdsManagerAdmob::AppId_iOS)
        .Field("bannerId_iOS", &AdsManagerAdmob::bannerId_iOS)
        .Field("interestitialId_iOS", &AdsManagerAdmob::interestitialId_iOS)
        .Field("rewardedVideoId_iOS", &AdsManagerAdmob::rewardedVideoId_iOS)
        .Field("mediationId_iOS", &AdsManagerAdmob::mediationId_iOS)
        .Field("OpenApp_IOS", &AdsManagerAdmob::OpenApp_IOS)
        .Field("TestModeEnabled", &AdsManagerAdmob::TestModeEnabled)
        .Field("ConsentDeviceHash", &AdsManagerAdmob::ConsentDeviceHash)
        .Field("DelayAfterInterstitial", &AdsManagerAdmob::DelayAfterInterstitial);
    // `FinishInterstitial` starts this method through `Invoke` with the same text, so the name
    // here and the one there must change together.
    type.Method("HideLoadingScreen", &AdsManagerAdmob::HideLoadingScreen);
}

namespace {

// The local network's test units, one per format.
constexpr const char* kTestAppOpen = "local-test/app-open";
constexpr const char* kTestBanner = "local-test/banner";
constexpr const char* kTestInterstitial = "local-test/interstitial";
constexpr const char* kTestRewarded = "local-test/rewarded";

constexpr const char* kPleaseWait = "Please Wait";

// Converts implicitly to the `int kind` of `ShowWhenDrawn`, which tests for the first two values
// and handles anything else as rewarded. A new kind needs its own branch there.
enum ShowKind { kAppOpen, kInterstitial, kRewarded };

} // namespace

// The four id getters read `TestModeEnabled` at each call, so a change of the flag takes effect
// with the next load and leaves a loaded ad as it is.
std::string AdsManagerAdmob::OpenAppId() const { return TestModeEnabled ? kTestAppOpen : OpenApp_Android; }
std::string AdsManagerAdmob::bannerId() const { return TestModeEnabled ? kTestBanner : bannerId_android; }
std::string AdsManagerAdmob::interestitialId() const {
    return TestModeEnabled ? kTestInterstitial : interestitialId_android;
}
std::string AdsManagerAdmob::rewardedVideoId() const {
    return TestModeEnabled ? kTestRewarded : rewardedVideoId_android;
}

// Tells only that the device reports some connection. A load can still fail after this returns
// true, which is why the load callbacks handle errors as well.
bool AdsManagerAdmob::InternetReachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

std::string AdsManagerAdmob::OverlayState() const {
    const engine::Image* panel = LoadingPanel.Get();
    // The panel's real state wins over `look`: if a parent object is switched off, the answer is
    // "hidden" even while `look` still says `Loading` or `Ad`.
    if (!panel || !panel->gameObject().activeInHierarchy() || look == Look::Hidden)
        return "hidden";
    return look == Look::Ad ? "ad" : "loading";
}

// ---------------------------------------------------------------------------------------
// Start-up

void AdsManagerAdmob::Awake() {
    // A second manager, for example from a scene loaded again, removes its own object and returns
    // before it changes any shared setting. The first one stays in charge.
    if (Instance) {
        engine::Destroy(gameObject());
        return;
    }
    engine::Application::SetRunInBackground(true);
    if (engine::Text* text = LoaderText.Get()) {
        text->SetText(kPleaseWait);
        text->gameObject().SetActive(false);
    }
    // Remembered now because `SetAdLook` replaces the panel's sprite; `ShowLoadingScreen` puts
    // this one back.
    if (engine::Image* panel = LoadingPanel.Get())
        loaderSprite = panel->sprite();
    FetchRemoteSettings();
    // Listeners added before this line are dropped, so code that waits for the end of the app-open
    // phase must subscribe after this `Awake` has run.
    OnOpenAppDone.RemoveAll();
    OnOpenAppDone.Add(*this, &AdsManagerAdmob::MarkOpenAppShown);
    Instance = this;
    // The root object is kept, not just this one, so the manager survives a scene change together
    // with its parents.
    engine::DontDestroyOnLoad(transform().root().gameObject());
    // A failure here is only logged, so the rest of start-up still runs.
    try {
        engine::Device::SetSleepTimeout(engine::Device::kNeverSleep);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("AdsManagerAdmob: the sleep time-out could not be set: ") + e.what());
    }
    // The order matters: `ShowLoadingScreen` switches the loader text on and `ResetLoaderText`
    // switches it off again, so start-up shows the panel without the text. The other way round the
    // text would stay visible.
    ShowLoadingScreen();
    ResetLoaderText();
}

// Releases the ads held at this moment without calling any waiting callback. An ad still loading
// is covered by its load callback, which finds `self` empty and destroys the ad.
void AdsManagerAdmob::OnDestroy() {
    if (appOpenAd)
        appOpenAd->Destroy();
    DestroyInterstitial();
    DestroyRewarded();
    if (AdaptiveBannerView)
        AdaptiveBannerView->Destroy();
    AdaptiveBannerView.reset();
}

// Runs whenever `OnOpenAppDone` is raised, so the flag also becomes true when the phase ended
// without an ad. From then on `LoadOpenAppAd` goes straight to `EndOpenAppPhase`.
void AdsManagerAdmob::MarkOpenAppShown() { OpenAppShownInSession = true; }

// Undoes everything `SetAdLook` changed (sprite, colour, children), so it can follow an ad as well
// as a hidden panel. Without a panel it does nothing, and an exception becomes a warning, so the
// ad request that called it carries on.
void AdsManagerAdmob::ShowLoadingScreen() {
    try {
        engine::Image* panel = LoadingPanel.Get();
        if (!panel)
            return;
        panel->SetSprite(loaderSprite);
        panel->SetColor(engine::Color::White());
        engine::Transform& t = panel->transform();
        for (int i = 0; i < t.childCount(); ++i)
            t.GetChild(i).gameObject().SetActive(true);
        panel->gameObject().SetActive(true);
        if (engine::Text* text = LoaderText.Get()) {
            text->SetText("Loading ADs");
            text->gameObject().SetActive(true);
        }
        t.SetLocalScale({1.0f, 1.0f, 1.0f});
        look = Look::Loading;
        // The children and the text were switched on just above; the immediate rebuild places them
        // now instead of leaving that to a later layout pass.
        if (auto* rect = panel->gameObject().GetComponent<engine::RectTransform>())
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("AdsManagerAdmob: the overlay could not be shown: ") + e.what());
    }
}

// Turns the panel into a plain black backdrop. It doesn't activate the panel, so it relies on an
// earlier `ShowLoadingScreen` to have made it visible.
void AdsManagerAdmob::SetAdLook() {
    engine::Image* panel = LoadingPanel.Get();
    if (!panel)
        return;
    panel->SetSprite("");
    panel->SetColor(engine::Color::Black());
    engine::Transform& t = panel->transform();
    for (int i = 0; i < t.childCount(); ++i)
        t.GetChild(i).gameObject().SetActive(false);
    look = Look::Ad;
}

// Called directly and, after a closed interstitial, by name through `Invoke`. `look` becomes
// `Hidden` even when there is no panel.
void AdsManagerAdmob::HideLoadingScreen() {
    try {
        if (engine::Image* panel = LoadingPanel.Get())
            panel->gameObject().SetActive(false);
        look = Look::Hidden;
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("AdsManagerAdmob: the overlay could not be hidden: ") + e.what());
    }
}

void AdsManagerAdmob::ResetLoaderText() {
    if (engine::Text* text = LoaderText.Get()) {
        text->SetText(kPleaseWait);
        text->gameObject().SetActive(false);
    }
}

// Takes the same two steps as `EndOpenAppPhase`, so a change to how the phase ends has to be made
// in both.
void AdsManagerAdmob::ProceedApplicationFlow() {
    HideLoadingScreen();
    OnOpenAppDone.Raise();
}

void AdsManagerAdmob::SetupConsentPrivacyButton(engine::Button& button) { button.SetInteractable(false); }

void AdsManagerAdmob::ShowPrivacyOptionsForm(engine::Button&) { engine::Log::Info("Showing privacy options form."); }

// Converts a remote number without leaving the range of `int`: 99.9 gives 99, -0.5 gives 0, and
// 3000000000 gives 2147483647. NaN keeps the current setting. It has to be tested first, because
// it fails both range comparisons and would reach the cast, where the result is undefined.
int AdsManagerAdmob::RemoteInt(double value, int current) {
    if (std::isnan(value))
        return current;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (value <= lo)
        return std::numeric_limits<int>::min();
    if (value >= hi)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value); // truncated toward zero
}

// Zero and negative numbers mean off, anything above zero means on (0.5 is on), and NaN keeps the
// current setting.
bool AdsManagerAdmob::RemoteBool(double value, bool current) { return std::isnan(value) ? current : value > 0.0; }

void AdsManagerAdmob::ApplyRemoteValues(const std::map<std::string, engine::ConfigValue>& values) {
    // A key that is absent leaves its field untouched. If `values` holds only "IntPerSession" with
    // 5, `InterstitialPerSession` becomes 5 and the other four settings stay as they were.
    auto number = [&values](const char* key, auto apply) {
        const auto it = values.find(key);
        if (it != values.end())
            apply(it->second.DoubleValue());
    };
    // The remote keys for the three limits are shorter than the names of the fields they set, so
    // they cannot be derived from each other.
    number("BanPerSession", [this](double v) { BannerPerSession = RemoteInt(v, BannerPerSession); });
    number("IntPerSession", [this](double v) { InterstitialPerSession = RemoteInt(v, InterstitialPerSession); });
    number("RewPerSession", [this](double v) { RewardedPerSession = RemoteInt(v, RewardedPerSession); });
    number("InterstitialSkip", [this](double v) { InterstitialSkip = RemoteBool(v, InterstitialSkip); });
    number("OpenAppSkip", [this](double v) { OpenAppSkip = RemoteBool(v, OpenAppSkip); });
}

// While the manager exists, both outcomes of the fetch lead to `CheckForUpdate`, so start-up goes
// on without remote settings. After a failed fetch `ApplyRemoteValues` is not called, and the
// fields keep their registered values, not the defaults listed here.
void AdsManagerAdmob::FetchRemoteSettings() {
    engine::RemoteConfig& config = engine::RemoteConfig::Instance();
    config.SetDefaultsAsync({{"BanPerSession", 100},
                             {"IntPerSession", 100},
                             {"RewPerSession", 100},
                             {"OpenAppSkip", 0},
                             {"InterstitialSkip", 0}});
    // The callbacks hold a `Ref` and test it, since the manager may have been destroyed by the
    // time the service answers.
    engine::Ref<AdsManagerAdmob> self(this);
    config.FetchAsync(0.0)->ContinueWith([self](const engine::ServiceTask& fetch) {
        AdsManagerAdmob* manager = self.Get();
        if (!manager)
            return;
        engine::RemoteConfig& service = engine::RemoteConfig::Instance();
        // A finished task alone is not enough; the service must also report that the last fetch
        // succeeded before its values are activated.
        if (fetch.IsCompleted() && service.Info().lastFetchStatus == engine::LastFetchStatus::Success) {
            // The values are read only after activation has ended, and the update check follows
            // them, so `OpenAppSkip` and the limits are set before the ad network starts.
            service.ActivateAsync()->ContinueWith([self](const engine::ServiceTask&) {
                if (AdsManagerAdmob* m = self.Get()) {
                    m->ApplyRemoteValues(engine::RemoteConfig::Instance().AllValues());
                    m->CheckForUpdate();
                }
            });
            return;
        }
        manager->CheckForUpdate();
    });
}

void AdsManagerAdmob::CheckForUpdate() {
    // The editor skips the store's update check and goes straight on to the ads.
    if (engine::Application::isEditor()) {
        updateCheck = "skipped";
        InitialiseAll();
        return;
    }
    engine::Ref<AdsManagerAdmob> self(this);
    // The handler calls `InitialiseAll` with or without an error, so a failed update check costs
    // the player the update prompt but not the rest of start-up.
    RoutineUtils::StartThrowingRoutine(*this, UpdateRoutine(), [self](std::exception_ptr error) {
        AdsManagerAdmob* manager = self.Get();
        if (!manager)
            return;
        if (error) {
            manager->updateCheck = "failed";
            engine::Log::Error("AdsManagerAdmob: the update check failed: " + RoutineUtils::Message(error));
        }
        manager->InitialiseAll();
    });
}

// Waits for the update service in two steps and leaves the outcome in `updateCheck`. Each early
// `co_return` is a normal end, after which the handler in `CheckForUpdate` continues with
// `InitialiseAll`.
engine::Routine AdsManagerAdmob::UpdateRoutine() {
    engine::AppUpdate& updates = engine::AppUpdate::Instance();
    std::shared_ptr<engine::ServiceResult<engine::AppUpdateInfo>> info = updates.GetAppUpdateInfo();
    co_yield info;
    if (!info->IsCompletedSuccessfully()) {
        updateCheck = "failed";
        engine::Log::Warning("AdsManagerAdmob: the update check was not answered: " + info->ErrorMessage());
        co_return;
    }
    if (info->Result().updateAvailability != engine::UpdateAvailability::UpdateAvailable) {
        updateCheck = "no update";
        co_return;
    }
    std::shared_ptr<engine::ServiceTask> flow =
        updates.StartUpdate(info->Result(), engine::AppUpdateOptions::ImmediateAppUpdateOptions(false));
    co_yield flow;
    // Set however the flow ended; its result is not examined.
    updateCheck = "flow ended";
    HideLoadingScreen();
    // Suppresses the app-open ad after an update prompt: `LoadOpenAppAd` sees the flag and ends
    // the phase at once.
    OpenAppShownInSession = true;
}

void AdsManagerAdmob::InitialiseAll() {
    engine::Log::Info("InitialiseAll");
    // `IsInitialized` is set only when the network answers, so two early calls can both get past
    // this test. The same test inside the callback lets only the first answer start the app-open
    // phase.
    if (IsInitialized)
        return;
    engine::AdNetwork& network = engine::AdNetwork::Instance();
    // The ad handlers change engine objects and plain counters without any locking, so they must
    // run on the main thread.
    network.SetRaiseAdEventsOnMainThread(true);
    network.SetRequestConfiguration({});
    engine::Ref<AdsManagerAdmob> self(this);
    network.Initialize([self](const engine::AdInitStatus&) {
        AdsManagerAdmob* manager = self.Get();
        if (!manager || manager->IsInitialized)
            return;
        // Must come before `LoadOpenAppAd`, which refuses to load while this is false.
        manager->IsInitialized = true;
        engine::AdNetwork::Instance().SetRaiseAdEventsOnMainThread(true);
        if (!manager->OpenAppSkip) {
            manager->ShowLoadingScreen();
            manager->ResetLoaderText();
            manager->LoadOpenAppAd();
        } else {
            manager->EndOpenAppPhase();
        }
    });
}

// Common exit of the app-open phase, whether the ad was closed, failed, or was skipped. The
// overlay goes first, so a listener that puts up a screen of its own isn't hidden again by this
// call.
void AdsManagerAdmob::EndOpenAppPhase() {
    HideLoadingScreen();
    OnOpenAppDone.Raise();
}

void AdsManagerAdmob::LoadOpenAppAd() {
    // Having no reason or no way to show an ad still counts as the end of the phase; returning
    // without `EndOpenAppPhase` would leave the overlay up and the listeners waiting.
    if (OpenAppShownInSession || !IsInitialized || RemoveAds || !InternetReachable()) {
        EndOpenAppPhase();
        return;
    }
    if (appOpenAd)
        appOpenAd->Destroy();
    appOpenAd.reset();
    // If request 1 is still loading when a second call makes this 2, the answer to 1 no longer
    // matches in `OnOpenAppLoaded` and its ad is destroyed.
    const int request = ++appOpenRequest;
    engine::Ref<AdsManagerAdmob> self(this);
    engine::AdNetwork::Instance().LoadAppOpenAd(
        OpenAppId(), engine::Screen::orientation(), engine::AdRequest{},
        [self, request](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
            // The loaded ad belongs to whoever receives it. With the manager gone nobody else
            // would release it, so the callback does.
            if (AdsManagerAdmob* manager = self.Get())
                manager->OnOpenAppLoaded(request, std::move(ad), error.has_value());
            else if (ad)
                ad->Destroy();
        });
}

void AdsManagerAdmob::OnOpenAppLoaded(int request, std::shared_ptr<engine::FullScreenAd> ad, bool failed) {
    // A stale answer only disposes of its ad. It must not end the phase, because the newer request
    // will do that.
    if (request != appOpenRequest) {
        if (ad)
            ad->Destroy();
        return;
    }
    if (!ad || failed) {
        EndOpenAppPhase();
        return;
    }
    appOpenAd = std::move(ad);
    // The handlers are attached before the ad is shown, so that no event is missed.
    appOpenAd->OnAdFullScreenContentOpened.Add(*this, &AdsManagerAdmob::OnOpenAppOpened);
    appOpenAd->OnAdFullScreenContentClosed.Add(*this, &AdsManagerAdmob::OnOpenAppClosed);
    appOpenAd->OnAdFullScreenContentFailed.Add(*this, &AdsManagerAdmob::OnOpenAppFailed);
    ShowOpenAppAd();
}

void AdsManagerAdmob::ShowOpenAppAd() {
    // Checked again because the connection or `RemoveAds` may have changed while the ad was
    // loading.
    if (!IsInitialized || RemoveAds || !InternetReachable() || !appOpenAd || isOpenAppShowingAd ||
        !appOpenAd->CanShowAd()) {
        EndOpenAppPhase();
        return;
    }
    StartCoroutine(ShowWhenDrawn(appOpenAd, kAppOpen, appOpenRequest));
}

// Blackens the overlay, waits until that frame is drawn, then shows the ad, so the loading picture
// is not what the player sees around it. The coroutine holds its own share of `ad`, which keeps
// the object valid across the wait even if the manager drops it; the tests after the wait detect
// that case.
engine::Routine AdsManagerAdmob::ShowWhenDrawn(std::shared_ptr<engine::FullScreenAd> ad, int kind, int request) {
    SetAdLook();
    co_yield engine::WaitForEndOfFrame();
    if (ad->IsDestroyed())
        co_return; // replaced or dropped meanwhile
    if (kind == kAppOpen) {
        ad->Show();
    } else if (kind == kInterstitial) {
        // A newer request has taken over the overlay and the callbacks, so this one leaves without
        // touching either.
        if (request != interstitialRequest)
            co_return;
        ad->Show();
        // Counted here and not on request, so loads that fail don't use up
        // `InterstitialPerSession`.
        ++interstitialShown;
    } else {
        if (request != rewardedRequest)
            co_return;
        // The ad may have become unshowable during the wait. The caller then gets its failure
        // callback, and the attempt is not counted.
        if (!ad->CanShowAd()) {
            FailRewarded();
            DestroyRewarded();
            HideLoadingScreen();
            co_return;
        }
        ++rewardedShownCount;
        engine::Ref<AdsManagerAdmob> self(this);
        ad->Show([self, request](const engine::AdReward& reward) {
            AdsManagerAdmob* manager = self.Get();
            if (!manager || request != manager->rewardedRequest)
                return;
            // Only an amount above zero is a reward: 1 runs the success callback, while 0 runs the
            // failure callback.
            manager->IsRewarded = reward.amount > 0.0;
            Callback call = manager->IsRewarded ? std::exchange(manager->_OnRewarded, nullptr)
                                                : std::exchange(manager->_OnRewardedFailed, nullptr);
            // Both callbacks are emptied before either runs. The close event that follows calls
            // `FailRewarded`, which then finds nothing, so a rewarded player isn't also told of a
            // failure.
            manager->_OnRewarded = nullptr;
            manager->_OnRewardedFailed = nullptr;
            // Hidden before the callback, which may open a screen or request another ad that needs
            // the overlay.
            manager->HideLoadingScreen();
            if (call)
                call();
        });
    }
}

void AdsManagerAdmob::OnOpenAppOpened() {
    ResetLoaderText();
    // While this is true `ShowOpenAppAd` won't show an ad a second time. Both the close and the
    // failure handler clear it.
    isOpenAppShowingAd = true;
}

void AdsManagerAdmob::OnOpenAppClosed() {
    if (appOpenAd)
        appOpenAd->Destroy();
    appOpenAd.reset();
    isOpenAppShowingAd = false;
    EndOpenAppPhase();
}

void AdsManagerAdmob::OnOpenAppFailed(engine::AdError error) {
    engine::Log::Info("AdsManagerAdmob: the app-open ad failed to show: " + error.message);
    // A failure to show ends the phase just as closing does, so start-up doesn't wait for a close
    // event after an ad that never opened.
    if (appOpenAd)
        appOpenAd->Destroy();
    appOpenAd.reset();
    isOpenAppShowingAd = false;
    EndOpenAppPhase();
}

// ---------------------------------------------------------------------------------------
// Interstitial

void AdsManagerAdmob::ShowInterstitial(Callback OnClosed, float delay) {
    // Replaces the registered delay and stays in force until the next request;
    // `FinishInterstitial` reads it when the ad closes.
    DelayAfterInterstitial = delay;
    ++interstitialRequest; // a request still out is replaced: its answers are dropped
    DestroyInterstitial();
    // Both fields hold the same continuation, and only the `Closed` one is ever run. The copy must
    // be made before the `std::move` on the next line empties the parameter.
    _OnInterstitialFailed = OnClosed;
    _OnInterstitialClosed = std::move(OnClosed);
    // With a limit of 3, the fourth request after three shown ads goes straight to its
    // continuation, and a limit of 0 shows none. The callback then runs before this method
    // returns.
    if (interstitialShown >= InterstitialPerSession || InterstitialSkip || RemoveAds || !InternetReachable()) {
        FinishInterstitial(false);
        return;
    }
    // Without an overlay the request still runs, so the caller always gets its continuation.
    ShowLoadingScreen();
    LoadInterstitial();
}

void AdsManagerAdmob::ShowInterstitialOrContinue(Callback OnClosed, float delay) {
    // Lets callers go on even where no manager exists: the continuation runs at once and `delay`
    // has no use.
    if (AdsManagerAdmob* manager = Instance.Get()) {
        manager->ShowInterstitial(std::move(OnClosed), delay);
        return;
    }
    if (OnClosed)
        OnClosed();
}

void AdsManagerAdmob::LoadInterstitial() {
    // The test for `IsInitialized` is made here and not in `ShowInterstitial`, so a request made
    // too early ends through `FinishInterstitial`, which also takes down the overlay just shown.
    if (RemoveAds || !IsInitialized || !InternetReachable()) {
        FinishInterstitial(false);
        return;
    }
    DestroyInterstitial();
    ShowLoadingScreen();
    // Copies the number set by `ShowInterstitial` without raising it, so the answer is matched
    // against the request that is current when it arrives.
    const int request = interstitialRequest;
    engine::Ref<AdsManagerAdmob> self(this);
    engine::AdNetwork::Instance().LoadInterstitialAd(
        interestitialId(), engine::AdRequest{},
        [self, request](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
            if (AdsManagerAdmob* manager = self.Get())
                manager->OnInterstitialLoaded(request, std::move(ad), error.has_value());
            else if (ad)
                ad->Destroy();
        });
}

void AdsManagerAdmob::OnInterstitialLoaded(int request, std::shared_ptr<engine::FullScreenAd> ad, bool failed) {
    // `FinishInterstitial` must not be called here: the stored callback now belongs to the newer
    // request and would run too early.
    if (request != interstitialRequest) {
        if (ad)
            ad->Destroy();
        return;
    }
    if (!ad || failed) {
        FinishInterstitial(false);
        return;
    }
    interstitialAd = std::move(ad);
    interstitialAd->OnAdFullScreenContentOpened.Add(engine::Ref<engine::Object>(this), [this] { adOpened = true; });
    interstitialAd->OnAdFullScreenContentClosed.Add(engine::Ref<engine::Object>(this),
                                                    [this] { FinishInterstitial(true); });
    interstitialAd->OnAdFullScreenContentFailed.Add(engine::Ref<engine::Object>(this),
                                                    [this](engine::AdError) { FinishInterstitial(false); });
    if (!interstitialAd->CanShowAd()) {
        FinishInterstitial(false);
        return;
    }
    StartCoroutine(ShowWhenDrawn(interstitialAd, kInterstitial, request));
}

void AdsManagerAdmob::FinishInterstitial(bool closed) {
    // Taking the callback out first means that a second event for the same ad finds it empty, so
    // the caller continues once.
    Callback call = std::exchange(_OnInterstitialClosed, nullptr);
    _OnInterstitialFailed = nullptr;
    if (closed) {
        // After a closed ad the caller goes on while the black overlay still covers the screen,
        // and the overlay goes after the delay. That gives the caller time to change scenes
        // unseen. Without an ad, the branch below hides the overlay first and then calls.
        if (call)
            call();
        Invoke("HideLoadingScreen", DelayAfterInterstitial);
        DestroyInterstitial();
        return;
    }
    DestroyInterstitial();
    HideLoadingScreen();
    if (call)
        call();
}

void AdsManagerAdmob::DestroyInterstitial() {
    if (interstitialAd)
        interstitialAd->Destroy();
    interstitialAd.reset();
}

void AdsManagerAdmob::InterstitialCloseSwitch() {
    // Runs the waiting continuation early and leaves the ad and overlay alone. A later
    // `FinishInterstitial` finds no callback and only cleans up.
    Callback call = std::exchange(_OnInterstitialClosed, nullptr);
    _OnInterstitialFailed = nullptr;
    if (call)
        call();
}

// ---------------------------------------------------------------------------------------
// Rewarded

void AdsManagerAdmob::ShowRewarded(Callback OnFailed, Callback OnRewarded) {
    const int request = ++rewardedRequest; // a request still out is replaced: its answers are dropped
    DestroyRewarded();
    _OnRewardedFailed = std::move(OnFailed);
    _OnRewarded = std::move(OnRewarded);
    // Unlike `ShowInterstitial`, this also tests `IsInitialized` up front, so a refused request
    // doesn't flash the overlay. The failure callback runs before the method returns.
    if (rewardedShownCount >= RewardedPerSession || RemoveAds || !InternetReachable() || !IsInitialized) {
        HideLoadingScreen();
        FailRewarded();
        return;
    }
    IsRewarded = false;
    ShowLoadingScreen();
    engine::Ref<AdsManagerAdmob> self(this);
    engine::AdNetwork::Instance().LoadRewardedAd(
        rewardedVideoId(), engine::AdRequest{},
        [self, request](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
            if (AdsManagerAdmob* manager = self.Get())
                manager->OnRewardedLoaded(request, std::move(ad), error.has_value());
            else if (ad)
                ad->Destroy();
        });
}

void AdsManagerAdmob::OnRewardedLoaded(int request, std::shared_ptr<engine::FullScreenAd> ad, bool failed) {
    // The callbacks now belong to the newer request, so an old answer releases its ad and reports
    // nothing.
    if (request != rewardedRequest) {
        if (ad)
            ad->Destroy();
        return;
    }
    if (!ad || failed) {
        HideLoadingScreen();
        FailRewarded();
        return;
    }
    rewardedAd = std::move(ad);
    rewardedAd->OnAdFullScreenContentOpened.Add(engine::Ref<engine::Object>(this), [this] { ResetLoaderText(); });
    // Closed before the reward: the caller hears of a failure, once.
    rewardedAd->OnAdFullScreenContentClosed.Add(engine::Ref<engine::Object>(this), [this] {
        // This also runs after a reward was paid; the callbacks are empty by then, and only the ad
        // and the overlay are cleaned up.
        DestroyRewarded();
        HideLoadingScreen();
        FailRewarded();
    });
    rewardedAd->OnAdFullScreenContentFailed.Add(engine::Ref<engine::Object>(this), [this](engine::AdError) {
        FailRewarded();
        DestroyRewarded();
        HideLoadingScreen();
    });
    StartCoroutine(ShowWhenDrawn(rewardedAd, kRewarded, request));
}

void AdsManagerAdmob::FailRewarded() {
    // Clears both callbacks before calling, so a failure is reported once and a reward that
    // arrives afterwards has nothing to run.
    Callback call = std::exchange(_OnRewardedFailed, nullptr);
    _OnRewarded = nullptr;
    if (call)
        call();
}

void AdsManagerAdmob::DestroyRewarded() {
    if (rewardedAd)
        rewardedAd->Destroy();
    rewardedAd.reset();
}

// ---------------------------------------------------------------------------------------
// Banner

engine::Rect AdsManagerAdmob::RectTransformToScreenSpace(const engine::RectTransform& rTransform) {
    // Gives the rectangle with its origin at the top left and y growing downwards, as the banner
    // position needs, from a position that counts y upwards. Rotation is not taken into account.
    const engine::Transform& t = rTransform.transform();
    const engine::Vector3 scale = t.lossyScale();
    const engine::Vector3 position = t.position();
    const engine::Rect rect = rTransform.rect();
    const engine::Vector2 pivot = rTransform.pivot();
    const float w = rect.width * scale.x;
    const float h = rect.height * scale.y;
    const float x = position.x - w * pivot.x;
    // The top edge lies `h * (1 - pivot.y)` above the position. On a screen 1920 high, a box 100
    // high with pivot y 0 at position y 0 gives 1920 - 0 - 100 = 1820, so it ends exactly at the
    // lower edge.
    const float y = static_cast<float>(engine::Screen::height()) - position.y - h * (1.0f - pivot.y);
    return {x, y, w, h};
}

float AdsManagerAdmob::convertPixelsToDp(float px) {
    const float dpi = engine::Screen::dpi();
    // A density-independent pixel is one pixel at 160 dpi, so 300 px at 480 dpi are 100 dp. A
    // reading below 1 is taken as unknown; the pixels are returned unchanged and a division by
    // zero is avoided.
    return dpi < 1.0f ? px : px / (dpi / 160.0f);
}

void AdsManagerAdmob::ShowAdaptiveBanner(engine::RectTransform* container, BannerCallback BannerShownOrFailed) {
    // A refusal is answered with false at once and leaves a banner already on screen, and its
    // request number, untouched.
    if (bannerShown >= BannerPerSession || !IsInitialized || RemoveAds || !container || !InternetReachable() ||
        engine::Application::platform() != engine::PlatformKind::Android) {
        if (BannerShownOrFailed)
            BannerShownOrFailed(false);
        return;
    }
    const engine::Rect box = RectTransformToScreenSpace(*container);
    const float x = convertPixelsToDp(box.x);
    const float y = convertPixelsToDp(box.y);
    const float w = convertPixelsToDp(box.width);
    const float h = convertPixelsToDp(box.height);
    // Raised only after the refusals above. From here on, late events of the previous banner no
    // longer match.
    const int request = ++bannerRequest;
    AdaptiveBannerCallback = std::move(BannerShownOrFailed);
    HideAdaptiveBanner();
    engine::AdSize size;
    // An empty or negative width asks for the full width. Otherwise fractions are cut off: 360.7
    // dp becomes 360.
    size.width = w > 0.0f ? static_cast<int>(w) : engine::AdSize::kFullWidth;
    size.height = static_cast<int>(h);
    AdaptiveBannerView =
        engine::AdNetwork::Instance().CreateBannerView(bannerId(), size, static_cast<int>(x), static_cast<int>(y));
    // Both handlers are attached before `LoadAd`, so that its answer cannot arrive unheard.
    AdaptiveBannerView->OnBannerAdLoaded.Add(engine::Ref<engine::Object>(this),
                                             [this, request] { OnBannerLoaded(request); });
    AdaptiveBannerView->OnBannerAdLoadFailed.Add(engine::Ref<engine::Object>(this),
                                                 [this, request](engine::AdError) { OnBannerFailed(request); });
    AdaptiveBannerView->LoadAd(engine::AdRequest{});
}

void AdsManagerAdmob::OnBannerLoaded(int request) {
    // The view is tested too, because `HideAdaptiveBanner` drops it without changing the request
    // number.
    if (request != bannerRequest || !AdaptiveBannerView)
        return;
    if (TestModeEnabled)
        engine::Log::Info("Ad Height: " + engine::FloatToString(AdaptiveBannerView->GetHeightInPixels()) +
                          ", width: " + engine::FloatToString(AdaptiveBannerView->GetWidthInPixels()));
    BannerCallback call = std::exchange(AdaptiveBannerCallback, nullptr);
    if (!call)
        return; // a refresh of a banner that was already reported
    BannerLoaded = true;
    AdaptiveBannerView->Show();
    // Reached once per request, since a refresh returns above, so refreshes don't count towards
    // `BannerPerSession`.
    ++bannerShown;
    // Comes last because the callback may hide or replace the banner, after which the view must
    // not be used here.
    call(true);
}

void AdsManagerAdmob::OnBannerFailed(int request) {
    if (request != bannerRequest)
        return;
    // When a refresh fails, the callback has already been used, so nothing is reported.
    if (BannerCallback call = std::exchange(AdaptiveBannerCallback, nullptr))
        call(false);
}

// Also used by `ShowAdaptiveBanner` to remove the old banner before it creates a new one. The
// waiting callback is left in place, because by then it belongs to the new request.
void AdsManagerAdmob::HideAdaptiveBanner() {
    if (!AdaptiveBannerView)
        return;
    AdaptiveBannerView->Hide();
    AdaptiveBannerView->Destroy();
    AdaptiveBannerView.reset();
}
