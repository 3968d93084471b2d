/*
 * Plays an ad network inside the process: loads, shows, rewards, closes and banner refreshes are
 * delayed posts on the ServiceDispatcher, and each step is noted in `calls`. Start-up must
 * complete before a load can succeed; a loaded ad is then shown once, opened, possibly rewarded,
 * and closed. The ad and banner objects hold the state, while the network drives the steps and
 * keeps the single full-screen slot in `showingId` and `showing`. Posts hold weak pointers, so one
 * whose network or ad is gone does nothing. Delays and outcomes come from PlanLoad and PlanShow,
 * which a subclass may override.
 */
#include "engine/platform/LocalAdNetwork.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/platform/Application.h"
#include "engine/platform/ServiceDispatcher.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <set>
#include <utility>

namespace engine {
namespace {

using Ticket = ServiceDispatcher::Ticket;
using TicketSet = std::set<Ticket>;

/// Posts `fn`, remembering its ticket in `pending` until it runs, so that a destroy can cancel
/// everything still queued for an ad.
Ticket PostTracked(double delay, const std::shared_ptr<TicketSet>& pending, std::function<void()> fn,
                   std::string what) {
    // The ticket is known only after Post returns, but the posted function needs it, so both share
    // this cell. The insert below comes after Post, which relies on the function running later and
    // not inside Post.
    auto ticket = std::make_shared<Ticket>(0);
    std::weak_ptr<TicketSet> weakPending = pending;
    *ticket = ServiceDispatcher::Post(
        delay,
        [ticket, weakPending, fn = std::move(fn)] {
            // Taken out before `fn` runs, so that when `fn` destroys the ad, CancelAll does not
            // meet the ticket of the post now running.
            if (auto set = weakPending.lock())
                set->erase(*ticket);
            fn();
        },
        std::move(what));
    pending->insert(*ticket);
    return *ticket;
}

void CancelAll(TicketSet& pending) {
    for (const Ticket t : pending)
        ServiceDispatcher::Cancel(t);
    pending.clear();
}

// Ticket 0 means nothing is queued. The ticket is reset to 0 so that a second call does nothing;
// the result tells whether a post was really cancelled.
bool CancelOne(TicketSet& pending, Ticket& ticket) {
    const bool wasQueued = ticket != 0 && ServiceDispatcher::Cancel(ticket);
    pending.erase(ticket);
    ticket = 0;
    return wasQueued;
}

std::string RewardText(const AdReward& reward) { return reward.type + " " + DoubleToString(reward.amount); }

std::string What(std::string_view what, AdFormat format) {
    return "ads: " + std::string(what) + " (" + std::string(kAdFormatTable.ToString(format)) + ")";
}

} // namespace

namespace detail {

// The handle a caller gets for a loaded ad. It refers to its network weakly, so keeping an ad does
// not keep a replaced network alive. Showing and destroying go through the network, because they
// also change the full-screen slot and the call record.
class LocalFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<LocalFullScreenAd> {
public:
    LocalFullScreenAd(std::weak_ptr<LocalAdNetwork> owner, int adId, AdFormat adFormat, std::string unit, bool canShow)
        : network(std::move(owner)), idValue(adId), formatValue(adFormat), unitId(std::move(unit)), showable(canShow) {}

    int id() const override { return idValue; }
    AdFormat format() const override { return formatValue; }
    const std::string& adUnitId() const override { return unitId; }

    bool CanShowAd() const override {
        const auto n = network.lock();
        // Another ad on screen is not considered here; ShowAd checks that, so a show may be
        // refused although this returned true.
        const bool result = n && n->IsInitialized() && showable && !used && !destroyed;
        if (n)
            n->calls.Add("CanShowAd", formatValue, idValue, result ? "true" : "false");
        return result;
    }

    void Show() override { Show(nullptr); }
    void Show(std::function<void(const AdReward&)> onUserEarnedReward) override {
        if (const auto n = network.lock())
            n->ShowAd(*this, std::move(onUserEarnedReward));
        else
            Log::Warning(What("show of an ad whose network was replaced; nothing happens", formatValue));
    }

    void Destroy() override {
        // A repeated destroy ends here and leaves no second entry in the call record.
        if (destroyed)
            return;
        if (const auto n = network.lock())
            n->DestroyAd(*this);
        else
            destroyed = true;
    }
    bool IsDestroyed() const override { return destroyed; }

    std::weak_ptr<LocalAdNetwork> network;
    int idValue;
    AdFormat formatValue;
    std::string unitId;
    bool showable;
    bool used = false; // shown once: never again
    bool destroyed = false;
    // Set when the opening post runs, not when Show is called; CloseShowingAd refuses to act
    // before then.
    bool opened = false;
    bool closing = false; // the close is queued
    bool rewardEarned = false;
    // Filled by ShowAd only for a show that will open; the opening and reward posts read it later.
    AdShowPlan plan;
    std::function<void(const AdReward&)> onReward; // called at most once
    // Shared so that queued posts can refer to it weakly and outlive the ad without harm.
    std::shared_ptr<TicketSet> pending = std::make_shared<TicketSet>();
    Ticket rewardTicket = 0;
    Ticket closeTicket = 0;
};

// A banner keeps its own visible, loaded and destroyed state and asks the network only for loading
// and recording. Position and size are fixed when it is created.
class LocalBannerView final : public BannerView, public std::enable_shared_from_this<LocalBannerView> {
public:
    LocalBannerView(std::weak_ptr<LocalAdNetwork> owner, int bannerId, std::string unit, AdSize bannerSize, int x,
                    int y)
        : network(std::move(owner)), idValue(bannerId), unitId(std::move(unit)), sizeValue(bannerSize), xValue(x),
          yValue(y) {}

    int id() const override { return idValue; }
    const std::string& adUnitId() const override { return unitId; }
    AdSize size() const override { return sizeValue; }
    int xDp() const override { return xValue; }
    int yDp() const override { return yValue; }

    void LoadAd(const AdRequest& /*request*/) override {
        if (const auto n = network.lock())
            n->LoadBanner(*this);
        else
            Log::Warning("ads: load of a banner whose network was replaced; nothing happens");
    }
    void Show() override { SetVisible(true, "BannerShow"); }
    void Hide() override { SetVisible(false, "BannerHide"); }
    void Destroy() override {
        if (destroyed)
            return;
        // Cleans up before looking for the network, so queued loads and refreshes are cancelled
        // even if the network has been replaced.
        destroyed = true;
        visible = false;
        CancelAll(*pending);
        refreshTicket = 0;
        if (const auto n = network.lock())
            n->calls.Add("BannerDestroy", AdFormat::Banner, idValue);
    }
    bool IsLoaded() const override { return loaded; }
    bool IsVisible() const override { return visible; }
    bool IsDestroyed() const override { return destroyed; }

    float GetWidthInPixels() const override {
        if (sizeValue.width == AdSize::kFullWidth)
            return static_cast<float>(Screen::width());
        return static_cast<float>(sizeValue.width) * AdSize::PixelsPerDp();
    }
    float GetHeightInPixels() const override {
        // A height of 0 or less means adaptive, worked out from the width in dp. At 2 pixels per
        // dp, a 320 by 50 banner measures 640 by 100 pixels.
        const int widthDp = sizeValue.width == AdSize::kFullWidth ? AdSize::ScreenWidthDp() : sizeValue.width;
        const int heightDp = sizeValue.height > 0 ? sizeValue.height : AdSize::AdaptiveHeightDp(widthDp);
        return static_cast<float>(heightDp) * AdSize::PixelsPerDp();
    }

    void SetVisible(bool value, const char* call) {
        const auto n = network.lock();
        // Recorded before the destroyed check, so calls on a destroyed banner appear in the record
        // too.
        if (n)
            n->calls.Add(call, AdFormat::Banner, idValue);
        if (destroyed) {
            Log::Warning(std::string("ads: ") + call + " of a destroyed banner; nothing happens");
            return;
        }
        // Does not depend on loading: a banner shown before its load completes enters
        // VisibleBanners once it has loaded.
        visible = value;
    }

    std::weak_ptr<LocalAdNetwork> network;
    int idValue;
    std::string unitId;
    AdSize sizeValue;
    int xValue;
    int yValue;
    bool loaded = false;
    bool visible = false;
    bool destroyed = false;
    std::shared_ptr<TicketSet> pending = std::make_shared<TicketSet>();
    Ticket refreshTicket = 0;
};

} // namespace detail

AdFormatSettings& AdSettings::For(AdFormat format) {
    switch (format) {
    case AdFormat::AppOpen:
        return appOpen;
    case AdFormat::Interstitial:
        return interstitial;
    case AdFormat::Rewarded:
        return rewarded;
    case AdFormat::Banner:
        return banner;
    }
    // Reached only for a value outside the four cases above.
    return interstitial;
}

// The cast lets both overloads share one switch; the other overload only picks a member, and the
// result is const again here.
const AdFormatSettings& AdSettings::For(AdFormat format) const { return const_cast<AdSettings&>(*this).For(format); }

// Only delays are set to 0; fill, failure, reward and banner refresh keep their default settings.
AdSettings AdSettings::Immediate() {
    AdSettings s;
    s.initDelay = 0.0;
    for (const AdFormat f : {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
        AdFormatSettings& fs = s.For(f);
        fs.load.delay = 0.0;
        fs.show.openDelay = 0.0;
        fs.show.closeAfter = 0.0;
        fs.show.rewardAfter = 0.0;
    }
    return s;
}

std::shared_ptr<LocalAdNetwork> LocalAdNetwork::Create(AdSettings settings) {
    // The posts capture weak_from_this, which gives a usable pointer only when a shared_ptr owns
    // the network.
    return std::shared_ptr<LocalAdNetwork>(new LocalAdNetwork(std::move(settings)));
}

LocalAdNetwork::LocalAdNetwork(AdSettings value) : settings(std::move(value)) {}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::SetRaiseAdEventsOnMainThread(bool value) {
    mainThreadEvents = value;
    calls.Add("SetRaiseAdEventsOnMainThread", std::nullopt, 0, value ? "true" : "false");
}

void LocalAdNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
    requestConfiguration = configuration;
    calls.Add("SetRequestConfiguration", std::nullopt, 0,
              std::to_string(configuration.testDeviceIds.size()) + " test devices");
}

void LocalAdNetwork::Initialize(InitCallback onComplete) {
    calls.Add("Initialize");
    const double now = Time::GetClock().RealSeconds();
    // The first call fixes the due time and later calls wait only for what is left. With a delay
    // of 2 s, a call at 10 s sets 12 s, and a second call at 11.5 s waits 0.5 s. Once initialized,
    // the callback still comes through a post, with delay 0.
    if (!initDue)
        initDue = now + ServiceDispatcher::ClampDelay(settings.initDelay);
    const double delay = initialized ? 0.0 : std::max(0.0, *initDue - now);
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    ServiceDispatcher::Post(
        delay,
        [weak, onComplete = std::move(onComplete)] {
            const auto n = weak.lock();
            if (!n)
                return;
            // Several calls may be waiting; the first to complete marks the network as started,
            // and every one still gets its callback.
            if (!n->initialized) {
                n->initialized = true;
                n->calls.Add("Initialized");
            }
            if (onComplete)
                onComplete(AdInitStatus{true, "local ad network"});
        },
        "ads: start-up");
}

// The first failing check decides the error: start-up, then the unit id, then reachability.
// Reachability is read when the load is requested, not when its answer is delivered.
std::optional<AdError> LocalAdNetwork::LoadRefusal(const std::string& adUnitId) const {
    if (!initialized)
        return AdError{AdErrorCode::NotInitialized, "The ad network's start-up has not completed."};
    if (adUnitId.empty())
        return AdError{AdErrorCode::InvalidRequest, "The ad-unit id is empty."};
    if (Application::internetReachability() == NetworkReachability::NotReachable)
        return AdError{AdErrorCode::NetworkError, "The internet is not reachable."};
    return std::nullopt;
}

void LocalAdNetwork::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                                   const AdRequest& /*request*/, LoadCallback onLoaded) {
    LoadFullScreen(AdFormat::AppOpen, adUnitId, adUnitId + " " + Screen::OrientationName(orientation),
                   std::move(onLoaded));
}

void LocalAdNetwork::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& /*request*/,
                                        LoadCallback onLoaded) {
    LoadFullScreen(AdFormat::Interstitial, adUnitId, adUnitId, std::move(onLoaded));
}

void LocalAdNetwork::LoadRewardedAd(const std::string& adUnitId, const AdRequest& /*request*/, LoadCallback onLoaded) {
    LoadFullScreen(AdFormat::Rewarded, adUnitId, adUnitId, std::move(onLoaded));
}

void LocalAdNetwork::LoadFullScreen(AdFormat format, const std::string& adUnitId, std::string detailText,
                                    LoadCallback onLoaded) {
    // The number is taken before any check, so a refused load uses one up too; on success it
    // becomes the ad's id, which ties the load entries to the later show entries.
    const int id = nextId++;
    calls.Add("Load", format, id, std::move(detailText));
    std::weak_ptr<LocalAdNetwork> weak = weak_from_this();
    // Shared by the refused and the unfilled load. If the network is gone by then, the callback is
    // not called.
    const auto fail = [weak, format, id](const LoadCallback& callback, const AdError& error) {
        const auto n = weak.lock();
        if (!n)
            return;
        n->calls.Add("FailedToLoad", format, id, error.message);
        if (callback)
            callback(nullptr, error);
    };
    // A refusal is posted as well, so the caller does not get its callback from inside the load
    // call. Returning before PlanLoad also leaves a scripted plan unused for the next load.
    if (const auto refusal = LoadRefusal(adUnitId)) {
        ServiceDispatcher::Post(
            0.0, [fail, onLoaded = std::move(onLoaded), error = *refusal] { fail(onLoaded, error); },
            What("load refused", format));
        return;
    }
    const AdLoadPlan plan = PlanLoad(format);
    ServiceDispatcher::Post(
        plan.delay,
        [weak, fail, format, id, adUnitId, plan, onLoaded = std::move(onLoaded)] {
            if (!plan.fill) {
                fail(onLoaded, plan.error);
                return;
            }
            const auto n = weak.lock();
            if (!n)
                return;
            // The ad is created only on delivery and handed to the callback; the network keeps no
            // reference to it, so without a callback it is gone at once.
            auto ad = std::make_shared<detail::LocalFullScreenAd>(weak, id, format, adUnitId, plan.canShow);
            n->calls.Add("Loaded", format, id, adUnitId);
            if (onLoaded)
                onLoaded(std::move(ad), std::nullopt);
        },
        What("load", format));
}

// Claims the full-screen slot at once and posts the outcome. The order of the checks decides the
// error: an ad that is both destroyed and used reports Destroyed.
void LocalAdNetwork::ShowAd(detail::LocalFullScreenAd& ad, std::function<void(const AdReward&)> onReward) {
    calls.Add("Show", ad.formatValue, ad.idValue);
    std::weak_ptr<LocalAdNetwork> weakNetwork = weak_from_this();
    std::weak_ptr<detail::LocalFullScreenAd> weakAd = ad.weak_from_this();

    std::optional<AdError> refusal;
    if (ad.destroyed)
        refusal = AdError{AdErrorCode::Destroyed, "The ad was destroyed."};
    else if (ad.used)
        refusal = AdError{AdErrorCode::AlreadyShown, "The ad has already been shown."};
    else if (!ad.showable)
        refusal = AdError{AdErrorCode::Expired, "The ad has expired."};
    else if (showingId != 0)
        refusal = AdError{AdErrorCode::AnotherAdShowing, "Another full-screen ad is on screen."};

    AdShowPlan plan;
    if (!refusal) {
        plan = PlanShow(ad.formatValue);
        // Set now rather than on opening: a second Show before the ad opens is refused as already
        // shown, and another ad's Show finds the slot taken. A planned failure uses up the ad as
        // well.
        ad.used = true;
        showingId = ad.idValue;
        showing = weakAd;
        if (!plan.fail) {
            ad.plan = plan;
            if (ad.formatValue == AdFormat::Rewarded)
                ad.onReward = std::move(onReward);
        }
    }

    if (refusal || plan.fail) {
        const AdError error = refusal ? *refusal : plan.error;
        const bool heldScreen = !refusal; // a planned failure held the screen until now
        PostTracked(
            refusal ? 0.0 : plan.openDelay, ad.pending,
            [weakNetwork, weakAd, error, heldScreen] {
                const auto n = weakNetwork.lock();
                const auto a = weakAd.lock();
                if (!n || !a)
                    return;
                // Only a failure that took the slot may free it. If ad 3 is on screen and is shown
                // again, the refusal must leave ad 3 in the slot.
                if (heldScreen && n->showingId == a->idValue) {
                    n->showingId = 0;
                    n->showing.reset();
                }
                n->calls.Add("FailedToShow", a->formatValue, a->idValue, error.message);
                a->OnAdFullScreenContentFailed.Raise(error);
            },
            What("failed to show", ad.formatValue));
        return;
    }

    PostTracked(
        plan.openDelay, ad.pending,
        [weakNetwork, weakAd] {
            const auto n = weakNetwork.lock();
            const auto a = weakAd.lock();
            if (!n || !a)
                return;
            a->opened = true;
            n->calls.Add("Opened", a->formatValue, a->idValue);
            const double closeAfter = ServiceDispatcher::ClampDelay(a->plan.closeAfter);
            // Queued before the opened event, so a listener that destroys the ad cancels them.
            if (a->formatValue == AdFormat::Rewarded && a->plan.reward) {
                // A reward is due no later than the close: a rewardAfter of 30 with a closeAfter
                // of 5 becomes 5. It is also posted first, because CloseAd drops the reward
                // callback.
                const double rewardAfter = std::min(ServiceDispatcher::ClampDelay(a->plan.rewardAfter), closeAfter);
                a->rewardTicket = PostTracked(
                    rewardAfter, a->pending,
                    [weakNetwork, weakAd] {
                        const auto n2 = weakNetwork.lock();
                        const auto a2 = weakAd.lock();
                        if (!n2 || !a2)
                            return;
                        a2->rewardTicket = 0;
                        a2->rewardEarned = true;
                        const AdReward reward = *a2->plan.reward;
                        n2->calls.Add("Reward", a2->formatValue, a2->idValue, RewardText(reward));
                        // Moved out before the call, so it runs at most once, and a callback that
                        // destroys the ad does not destroy the function being executed.
                        auto callback = std::move(a2->onReward);
                        a2->onReward = nullptr;
                        if (callback)
                            callback(reward);
                    },
                    "ads: reward earned (Rewarded)");
            }
            a->closeTicket = PostTracked(
                closeAfter, a->pending,
                [weakNetwork, weakAd] {
                    const auto n2 = weakNetwork.lock();
                    const auto a2 = weakAd.lock();
                    if (n2 && a2)
                        n2->CloseAd(a2);
                },
                What("closed", a->formatValue));
            a->OnAdFullScreenContentOpened.Raise();
        },
        What("opened", ad.formatValue));
}

// Frees the slot before raising the closed event, so a listener can show the next ad from inside
// it. A reward callback not yet called is dropped.
void LocalAdNetwork::CloseAd(const std::shared_ptr<detail::LocalFullScreenAd>& ad) {
    ad->closeTicket = 0;
    ad->onReward = nullptr;
    if (showingId == ad->idValue) {
        showingId = 0;
        showing.reset();
    }
    calls.Add("Closed", ad->formatValue, ad->idValue);
    ad->OnAdFullScreenContentClosed.Raise();
}

// Plays the viewer closing the ad early. Returns false when no ad is up, when it has not opened
// yet, or when such a close is already queued.
bool LocalAdNetwork::CloseShowingAd() {
    const auto ad = showing.lock();
    if (!ad || !ad->opened || ad->closing)
        return false;
    ad->closing = true;
    // A reward not yet earned is lost here. If it was already paid, its ticket is 0 and the call
    // does nothing.
    CancelOne(*ad->pending, ad->rewardTicket);
    CancelOne(*ad->pending, ad->closeTicket);
    calls.Add("CloseByViewer", ad->formatValue, ad->idValue, ad->rewardEarned ? "after the reward" : "");
    std::weak_ptr<LocalAdNetwork> weakNetwork = weak_from_this();
    std::weak_ptr<detail::LocalFullScreenAd> weakAd = ad;
    // Replaces the timed close just cancelled, so the ad closes once, through a post and not
    // inside this call.
    ad->closeTicket = PostTracked(
        0.0, ad->pending,
        [weakNetwork, weakAd] {
            const auto n = weakNetwork.lock();
            const auto a = weakAd.lock();
            if (n && a)
                n->CloseAd(a);
        },
        What("closed", ad->formatValue));
    return true;
}

void LocalAdNetwork::DestroyAd(detail::LocalFullScreenAd& ad) {
    ad.destroyed = true;
    ad.onReward = nullptr;
    // Cancels the open, reward, close or failure posts still queued, so none of their events
    // follow; destroying an ad on screen raises no closed event.
    CancelAll(*ad.pending);
    ad.rewardTicket = 0;
    ad.closeTicket = 0;
    if (showingId == ad.idValue) {
        showingId = 0;
        showing.reset();
    }
    calls.Add("Destroy", ad.formatValue, ad.idValue);
}

// Covers the time from a Show that took the slot until the close, so `opened` is false while the
// ad is still waiting to open.
std::optional<LocalAdNetwork::ShowingAd> LocalAdNetwork::Showing() const {
    const auto ad = showing.lock();
    if (!ad || showingId != ad->idValue)
        return std::nullopt;
    ShowingAd info;
    info.id = ad->idValue;
    info.format = ad->formatValue;
    info.opened = ad->opened;
    if (ad->formatValue == AdFormat::Rewarded)
        info.reward = ad->plan.reward;
    info.rewardEarned = ad->rewardEarned;
    return info;
}

std::shared_ptr<BannerView> LocalAdNetwork::CreateBannerView(const std::string& adUnitId, AdSize size, int xDp,
                                                             int yDp) {
    // Drawn from the same counter as full-screen loads, so an id in the call record belongs to one
    // ad or banner only.
    const int id = nextId++;
    const std::string w = size.width == AdSize::kFullWidth ? "full" : std::to_string(size.width);
    calls.Add("CreateBanner", AdFormat::Banner, id,
              adUnitId + " " + w + "x" + std::to_string(size.height) + " at " + std::to_string(xDp) + "," +
                  std::to_string(yDp));
    auto banner = std::make_shared<detail::LocalBannerView>(weak_from_this(), id, adUnitId, size, xDp, yDp);
    // The list holds weak pointers and the caller owns the banner; entries whose banner is gone
    // are removed whenever a new one is created.
    banners.erase(std::remove_if(banners.begin(), banners.end(), [](const auto& b) { return b.expired(); }),
                  banners.end());
    banners.push_back(banner);
    return banner;
}

void LocalAdNetwork::LoadBanner(detail::LocalBannerView& banner) {
    calls.Add("BannerLoad", AdFormat::Banner, banner.idValue);
    std::weak_ptr<LocalAdNetwork> weakNetwork = weak_from_this();
    std::weak_ptr<detail::LocalBannerView> weakBanner = banner.weak_from_this();
    const auto fail = [weakNetwork, weakBanner](const AdError& error) {
        const auto n = weakNetwork.lock();
        const auto b = weakBanner.lock();
        if (!n || !b)
            return;
        n->calls.Add("BannerFailedToLoad", AdFormat::Banner, b->idValue, error.message);
        b->OnBannerAdLoadFailed.Raise(error);
    };
    const std::optional<AdError> refusal =
        banner.destroyed ? AdError{AdErrorCode::Destroyed, "The banner was destroyed."} : LoadRefusal(banner.unitId);
    if (refusal) {
        // Not tracked: even a destroyed banner hears how its load ended.
        ServiceDispatcher::Post(
            0.0, [fail, error = *refusal] { fail(error); }, "ads: banner load refused");
        return;
    }
    // Asked for only after the refusal check, so a refused banner load does not use up a scripted
    // plan.
    const AdLoadPlan plan = PlanLoad(AdFormat::Banner);
    // Tracked, so destroying the banner cancels a load still under way.
    PostTracked(
        plan.delay, banner.pending,
        [weakNetwork, weakBanner, fail, plan] {
            if (!plan.fill) {
                fail(plan.error);
                return;
            }
            const auto n = weakNetwork.lock();
            const auto b = weakBanner.lock();
            if (n && b)
                n->BannerLoaded(b);
        },
        "ads: banner load");
}

// Runs for a completed load and again for each refresh, which queues the next one. With
// refreshSeconds at 30, a banner loaded at 1 s reports again at about 31 s and 61 s. A refresh
// does not ask for a new plan, and a value of 0 or less turns refreshing off.
void LocalAdNetwork::BannerLoaded(const std::shared_ptr<detail::LocalBannerView>& banner) {
    banner->loaded = true;
    calls.Add("BannerLoaded", AdFormat::Banner, banner->idValue,
              DoubleToString(static_cast<double>(banner->GetWidthInPixels())) + "x" +
                  DoubleToString(static_cast<double>(banner->GetHeightInPixels())) + " px");
    const double refresh = settings.banner.refreshSeconds;
    if (refresh > 0.0) {
        // Real banners load a new ad every so often and say so again; one refresh is queued at a time.
        CancelOne(*banner->pending, banner->refreshTicket);
        std::weak_ptr<LocalAdNetwork> weakNetwork = weak_from_this();
        std::weak_ptr<detail::LocalBannerView> weakBanner = banner;
        banner->refreshTicket = PostTracked(
            refresh, banner->pending,
            [weakNetwork, weakBanner] {
                const auto n = weakNetwork.lock();
                const auto b = weakBanner.lock();
                if (!n || !b)
                    return;
                // This post is the one the ticket named, so the ticket is cleared before
                // BannerLoaded tries to cancel it.
                b->refreshTicket = 0;
                n->BannerLoaded(b);
            },
            "ads: banner refreshed");
    }
    // Raised last, after the refresh is queued, so a listener that destroys the banner cancels
    // that refresh too.
    banner->OnBannerAdLoaded.Raise();
}

std::vector<std::shared_ptr<BannerView>> LocalAdNetwork::VisibleBanners() const {
    std::vector<std::shared_ptr<BannerView>> list;
    // Gives the banners in the order they were created. The returned pointers keep them alive for
    // as long as the caller holds the list.
    for (const auto& weak : banners)
        if (const auto b = weak.lock(); b && b->visible && b->loaded && !b->destroyed)
            list.push_back(b);
    return list;
}

// Called once for each load that passes the refusal check, so an override can hand out a different
// plan each time.
AdLoadPlan LocalAdNetwork::PlanLoad(AdFormat format) { return settings.For(format).load; }

// Called once for each show that is not refused; a refused one leaves the plans untouched.
AdShowPlan LocalAdNetwork::PlanShow(AdFormat format) { return settings.For(format).show; }

} // namespace engine
