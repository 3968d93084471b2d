#pragma once

#include "engine/platform/AdNetwork.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// How the stand-in answers one load. Delays are seconds of real time.
struct AdLoadPlan {
    bool fill = true; // false: the load fails with `error`
    AdError error{AdErrorCode::NoFill, "No fill."};
    double delay = 0.5;
    bool canShow = true; // false: the ad loads but reports that it cannot be shown (expired)
};

/// How the stand-in plays one show of a full-screen ad. Times count from the show call
/// (`openDelay`) and from the opening (the rest).
struct AdShowPlan {
    bool fail = false; // true: failed-to-show with `error` instead of opening
    AdError error{AdErrorCode::Internal, "The ad failed to show."};
    double openDelay = 0.1;
    double closeAfter = 2.0;        // the viewer closes the ad (or the close button does it earlier)
    std::optional<AdReward> reward; // rewarded ads only; none: closed before the reward was earned
    double rewardAfter = 1.0;       // never later than the closing
};

/// The stand-in's behaviour for one format.
struct AdFormatSettings {
    AdLoadPlan load;
    AdShowPlan show;
    double refreshSeconds = 0.0; // banners: a loaded banner loads again every so often; 0: never
};

/// The stand-in's behaviour for every format (the "ads" section of the platform settings).
struct AdSettings {
    double initDelay = 0.5;
    AdFormatSettings appOpen;
    AdFormatSettings interstitial;
    AdFormatSettings rewarded{AdLoadPlan{}, AdShowPlan{.reward = AdReward{"coins", 1.0}}};
    AdFormatSettings banner;

    AdFormatSettings& For(AdFormat format);
    const AdFormatSettings& For(AdFormat format) const;

    /// Every answer at the next frame, every load filled, every rewarded show paid: the
    /// defaults of the scriptable fake.
    static AdSettings Immediate();
};

namespace detail {
class LocalFullScreenAd;
class LocalBannerView;
} // namespace detail

/// The local ad network: ads that load, show and pay as `AdSettings` say, with no network
/// traffic. A full-screen ad on screen is described by `Showing()` (a window draws it as a
/// placeholder card, whose close button calls `CloseShowingAd`); headless the viewer closes
/// it after `closeAfter`. Visible banners are listed by `VisibleBanners()`.
///
/// Loads fail while the internet is unreachable (Application::internetReachability) and
/// before the start-up has completed. Made only through `Create` (ads keep a weak link back).
class LocalAdNetwork : public AdNetwork, public std::enable_shared_from_this<LocalAdNetwork> {
public:
    static std::shared_ptr<LocalAdNetwork> Create(AdSettings settings = {});
    ~LocalAdNetwork() override;

    void SetRaiseAdEventsOnMainThread(bool value) override;
    bool RaiseAdEventsOnMainThread() const override { return mainThreadEvents; }
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(InitCallback onComplete) override;
    bool IsInitialized() const override { return initialized; }
    void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                       LoadCallback onLoaded) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, int xDp, int yDp) override;

    const AdSettings& Settings() const { return settings; }
    /// Applies to loads and shows that start afterwards.
    void SetSettings(AdSettings value) { settings = std::move(value); }

    /// The full-screen ad on screen, from its show call until it closed, failed or was destroyed.
    struct ShowingAd {
        int id = 0;
        AdFormat format = AdFormat::Interstitial;
        bool opened = false;
        std::optional<AdReward> reward; // what a rewarded ad pays (the card's reward line)
        bool rewardEarned = false;
    };
    std::optional<ShowingAd> Showing() const;
    /// The viewer closes the ad on screen (the placeholder card's close button): it closes at
    /// the next frame, without the reward when that was not earned yet. False when no opened ad
    /// is on screen.
    bool CloseShowingAd();
    /// Banners that are shown, loaded and not destroyed, in creation order.
    std::vector<std::shared_ptr<BannerView>> VisibleBanners() const;

protected:
    explicit LocalAdNetwork(AdSettings settings);

    /// The plan for the next load or show of `format`; the fake takes its queued plans first.
    virtual AdLoadPlan PlanLoad(AdFormat format);
    virtual AdShowPlan PlanShow(AdFormat format);

private:
    friend class detail::LocalFullScreenAd;
    friend class detail::LocalBannerView;

    void LoadFullScreen(AdFormat format, const std::string& adUnitId, std::string detail, LoadCallback onLoaded);
    void ShowAd(detail::LocalFullScreenAd& ad, std::function<void(const AdReward&)> onReward);
    void CloseAd(const std::shared_ptr<detail::LocalFullScreenAd>& ad);
    void DestroyAd(detail::LocalFullScreenAd& ad);
    void LoadBanner(detail::LocalBannerView& banner);
    void BannerLoaded(const std::shared_ptr<detail::LocalBannerView>& banner);
    /// Why a load cannot start now, or none.
    std::optional<AdError> LoadRefusal(const std::string& adUnitId) const;

    AdSettings settings;
    bool mainThreadEvents = false;
    RequestConfiguration requestConfiguration;
    bool initialized = false;
    std::optional<double> initDue; // real time at which the start-up completes, once started
    int nextId = 1;
    int showingId = 0; // the ad on screen; 0: none
    std::weak_ptr<detail::LocalFullScreenAd> showing;
    std::vector<std::weak_ptr<detail::LocalBannerView>> banners;
};

} // namespace engine
