#pragma once

#include "engine/base/EnumTable.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class AdFormat { AppOpen, Interstitial, Rewarded, Banner };

inline constexpr EnumName<AdFormat> kAdFormatNames[] = {
    {AdFormat::AppOpen, "AppOpen"},
    {AdFormat::Interstitial, "Interstitial"},
    {AdFormat::Rewarded, "Rewarded"},
    {AdFormat::Banner, "Banner"},
};
inline constexpr EnumTable<AdFormat> kAdFormatTable{"AdFormat", kAdFormatNames};

enum class AdErrorCode {
    Internal,
    InvalidRequest,   // an empty ad-unit id
    NetworkError,     // no internet
    NoFill,           // no ad to serve
    NotInitialized,   // a load before the network's start-up completed
    AlreadyShown,     // a full-screen ad shows once
    Expired,          // the loaded ad can no longer be shown
    AnotherAdShowing, // one full-screen ad at a time
    Destroyed,        // the ad or banner was destroyed
};

inline constexpr EnumName<AdErrorCode> kAdErrorCodeNames[] = {
    {AdErrorCode::Internal, "Internal"},
    {AdErrorCode::InvalidRequest, "InvalidRequest"},
    {AdErrorCode::NetworkError, "NetworkError"},
    {AdErrorCode::NoFill, "NoFill"},
    {AdErrorCode::NotInitialized, "NotInitialized"},
    {AdErrorCode::AlreadyShown, "AlreadyShown"},
    {AdErrorCode::Expired, "Expired"},
    {AdErrorCode::AnotherAdShowing, "AnotherAdShowing"},
    {AdErrorCode::Destroyed, "Destroyed"},
};
inline constexpr EnumTable<AdErrorCode> kAdErrorCodeTable{"AdErrorCode", kAdErrorCodeNames};

struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
};

/// What a rewarded ad pays.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

/// The targeting of one load (the game sends an empty one).
struct AdRequest {
    std::vector<std::string> keywords;
};

/// Network-wide request settings (the game sets an empty one).
struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

/// Handed to the start-up callback.
struct AdInitStatus {
    bool ready = true;
    std::string description;
};

/// A banner size in density-independent units (dp: pixels / (dpi / 160), or pixels when the
/// dpi is unknown).
struct AdSize {
    /// As the width: the whole width of the screen.
    static constexpr int kFullWidth = -1;

    int width = 320; // dp, or kFullWidth
    int height = 50; // dp; 0 or less: the adaptive height for the width

    /// The standard 320x50 banner.
    static AdSize Banner() { return {320, 50}; }
    /// An anchored adaptive banner `widthDp` wide (kFullWidth: the screen's width); its height
    /// is `AdaptiveHeightDp` of that width.
    static AdSize AnchoredAdaptive(int widthDp);
    /// The adaptive height for a banner `widthDp` wide: widthDp / 6.4 rounded, within 50..90 dp
    /// (a 320 dp phone banner is 50 high, a tablet's 90).
    static int AdaptiveHeightDp(int widthDp);
    /// Pixels per dp on this screen: dpi / 160, or 1 when the dpi is below 1 (unknown).
    static float PixelsPerDp();
    /// The screen's width in dp.
    static int ScreenWidthDp();

    friend bool operator==(const AdSize&, const AdSize&) = default;
};

/// One recorded call or event of an ad network, for tests and `dump ads`.
struct AdCall {
    int frame = 0;    // Time::frameCount() when it happened
    std::string call; // "Load", "Loaded", "Show", "Opened", "Reward", "Closed", ...
    std::optional<AdFormat> format;
    int adId = 0;       // the load request / ad / banner it belongs to; 0 for network calls
    std::string detail; // ad-unit id, error, reward, size...
};

/// Everything an ad network was asked and answered, in order.
class AdCallLog {
public:
    void Add(std::string call, std::optional<AdFormat> format = std::nullopt, int adId = 0, std::string detail = {});
    const std::vector<AdCall>& Entries() const { return entries; }
    /// The call names of one ad (or of every entry when `adId` is 0), in order.
    std::vector<std::string> Calls(int adId = 0) const;
    /// How many entries have this call name.
    int Count(const std::string& call) const;
    /// One JSON array: [{"frame":1,"call":"Load","format":"Rewarded","ad":1,"detail":"..."}, ...].
    std::string ToJson() const;
    void Clear() { entries.clear(); }

private:
    std::vector<AdCall> entries;
};

/// A loaded app-open, interstitial or rewarded ad. Its events are raised at step 1 of a later
/// frame, each at most once per show: opened, then (rewarded only) the reward callback, then
/// closed; or failed-to-show instead of all of them. A shown ad is used up: a second show
/// fails, and `CanShowAd` reads false from the moment of the first.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    virtual int id() const = 0;
    virtual AdFormat format() const = 0;
    virtual const std::string& adUnitId() const = 0;

    /// Loaded, not shown yet, not expired, not destroyed.
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    /// Rewarded ads call `onUserEarnedReward` once when the viewer has earned the reward;
    /// other formats ignore it.
    virtual void Show(std::function<void(const AdReward&)> onUserEarnedReward) = 0;
    /// Drops the ad; events still pending for it are not raised any more, and a card on
    /// screen for it goes away.
    virtual void Destroy() = 0;
    virtual bool IsDestroyed() const = 0;

    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<AdError> OnAdFullScreenContentFailed;
};

/// A banner placed at a position in dp from the top-left corner of the screen. It loads (and may
/// load again, as real banners refresh), and is shown or hidden on screen.
class BannerView {
public:
    virtual ~BannerView() = default;

    virtual int id() const = 0;
    virtual const std::string& adUnitId() const = 0;
    virtual AdSize size() const = 0;
    virtual int xDp() const = 0;
    virtual int yDp() const = 0;

    /// Answered by `OnBannerAdLoaded` or `OnBannerAdLoadFailed` at step 1 of a later frame.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual bool IsLoaded() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsDestroyed() const = 0;
    /// The banner's size on screen in pixels (a full-width banner is the screen's width).
    virtual float GetHeightInPixels() const = 0;
    virtual float GetWidthInPixels() const = 0;

    Event<> OnBannerAdLoaded;
    Event<AdError> OnBannerAdLoadFailed;
};

/// The advertising network. Every answer (start-up complete, load results, ad events) comes
/// at step 1 of a later frame, never inside the call that asked, and every operation ends
/// within its configured delay. Calls and answers are recorded in `Calls()`. Main thread only.
class AdNetwork {
public:
    using InitCallback = std::function<void(const AdInitStatus&)>;
    /// Called once per load: with the ad and no error, or with no ad and the error.
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

    virtual ~AdNetwork() = default;

    /// The SDK switch that makes ad events arrive on the main thread. Here they always do; the
    /// value is kept and recorded.
    virtual void SetRaiseAdEventsOnMainThread(bool value) = 0;
    virtual bool RaiseAdEventsOnMainThread() const = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;

    /// Starts the network; `onComplete` is called once when the start-up is complete (also
    /// when it already was).
    virtual void Initialize(InitCallback onComplete) = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                               LoadCallback onLoaded) = 0;
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, LoadCallback onLoaded) = 0;
    /// A banner of `size` at (xDp, yDp) from the screen's top-left corner; it loads on `LoadAd`.
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, int xDp,
                                                         int yDp) = 0;

    const AdCallLog& Calls() const { return calls; }
    void ClearCalls() { calls.Clear(); }

    /// The installed network; the first use installs the local stand-in configured by the
    /// platform settings file (see PlatformSettings).
    static AdNetwork& Instance();
    static std::shared_ptr<AdNetwork> SharedInstance();
    /// Installs `network` (tests install a fake); null goes back to a fresh default.
    static void SetInstance(std::shared_ptr<AdNetwork> network);

protected:
    AdCallLog calls;
};

} // namespace engine
