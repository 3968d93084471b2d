/*
 * Builds a small canvas by hand in Awake and then, in every LateUpdate, makes it match what the
 * local ad network reports. It keeps no ad state of its own: the card and the banner strips are
 * redrawn from the network's answers, and hidden when there are no such ads or the installed
 * network is not a local one. The close button is the one path back, asking the network to close
 * the ad; the card goes away on a later sync, once the network no longer reports an ad as showing.
 */
#include "engine/platform/AdPlaceholderView.h"

#include "engine/base/NumberText.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Alpha is 1 throughout, so the card and the strips hide what lies behind them.
constexpr Color kCardColor{0.08f, 0.09f, 0.12f, 1.0f};
constexpr Color kTitleColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kRewardColor{1.0f, 0.85f, 0.3f, 1.0f};
constexpr Color kCloseColor{0.85f, 0.2f, 0.2f, 1.0f};
constexpr Color kStripColor{0.2f, 0.22f, 0.28f, 1.0f};
constexpr Color kStripTextColor{0.8f, 0.8f, 0.85f, 1.0f};

/// A rectangle under `parent` anchored between the parent's fractions `min` and `max`.
RectTransform& Panel(Transform& parent, const std::string& name, Vector2 min, Vector2 max) {
    // With zero size delta and offset the rectangle fills exactly the span between its anchors.
    // When min equals max that span is a point, and the caller must set a size, as the banner
    // strips do.
    GameObject& go = GameObject::Create(name, parent);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(min, max);
    rt.SetSizeDelta({0.0f, 0.0f});
    rt.SetAnchoredPosition({0.0f, 0.0f});
    return rt;
}

// Labels are not raycast targets, so a click on the word "Close" reaches the button beneath it
// instead of stopping at the text.
Text& Label(Transform& parent, const std::string& name, Vector2 min, Vector2 max, int size, Color color) {
    Text& text = Panel(parent, name, min, max).gameObject().AddComponent<Text>();
    text.SetFontSize(size);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetColor(color);
    text.raycastTarget = false;
    return text;
}

// Null when the installed network is of another kind, so callers must check. Asking for it also
// creates the default network if none is installed yet.
std::shared_ptr<LocalAdNetwork> CurrentNetwork() {
    return std::dynamic_pointer_cast<LocalAdNetwork>(AdNetwork::SharedInstance());
}

} // namespace

AdPlaceholderView::AdPlaceholderView() = default;
AdPlaceholderView::~AdPlaceholderView() = default;

AdPlaceholderView& AdPlaceholderView::Create() {
    GameObject& go = GameObject::Create("AdPlaceholderView");
    DontDestroyOnLoad(go);
    return go.AddComponent<AdPlaceholderView>();
}

// The whole hierarchy is made here once; the sync methods only change it, apart from adding banner
// strips when more are needed.
void AdPlaceholderView::Awake() { Build(); }

void AdPlaceholderView::Build() {
    GameObject& root = gameObject();
    CanvasScaler& scaler = root.AddComponent<CanvasScaler>();
    scaler.matchWidthOrHeight = 0.0f;
    Canvas& c = root.AddComponent<Canvas>();
    c.sortingOrder = kSortingOrder;
    root.AddComponent<GraphicRaycaster>();
    c.UpdateRoot();
    canvas = c;

    // The card covers the whole screen and takes every pointer event while it shows.
    RectTransform& cardRect = Panel(root.transform(), "AdCard", {0.0f, 0.0f}, {1.0f, 1.0f});
    Image& background = cardRect.gameObject().AddComponent<Image>();
    background.SetColor(kCardColor);
    card = cardRect.gameObject();
    title = Label(cardRect.transform(), "AdTitle", {0.05f, 0.55f}, {0.95f, 0.7f}, 96, kTitleColor);
    title->SetText("Advertisement");
    reward = Label(cardRect.transform(), "AdRewardLine", {0.05f, 0.42f}, {0.95f, 0.52f}, 56, kRewardColor);

    // The object name is also what the `click AdClose` command looks for, so renaming it breaks
    // that command.
    RectTransform& closeRect = Panel(cardRect.transform(), "AdClose", {0.3f, 0.2f}, {0.7f, 0.28f});
    Image& closeImage = closeRect.gameObject().AddComponent<Image>();
    closeImage.SetColor(kCloseColor);
    Button& button = closeRect.gameObject().AddComponent<Button>();
    Label(closeRect.transform(), "AdCloseLabel", {0.0f, 0.0f}, {1.0f, 1.0f}, 60, kTitleColor).SetText("Close");
    // The network is looked up at the click: a test may have installed another since.
    button.onClick.Add(Ref<Object>(this), [] {
        if (const auto network = CurrentNetwork())
            network->CloseShowingAd();
    });
    close = button;
    // Hidden until a sync finds an ad showing.
    card->SetActive(false);
}

void AdPlaceholderView::LateUpdate() {
    // The shared pointer is held until both syncs are done, so the raw pointers passed on stay
    // valid even if another network is installed meanwhile.
    const auto network = CurrentNetwork();
    SyncCard(network.get());
    SyncBanners(network.get());
}

// Shows or hides the card and refreshes its button and reward line. Does nothing once the card
// object is gone.
void AdPlaceholderView::SyncCard(const LocalAdNetwork* network) {
    if (!card)
        return;
    const auto showing = network ? network->Showing() : std::nullopt;
    card->SetActive(showing.has_value());
    if (!showing)
        return;
    close->SetInteractable(showing->opened); // the network can close an ad once it is open
    // Stays empty for an ad without a reward, which also clears the line left by an earlier
    // rewarded ad.
    std::string line;
    if (showing->reward) {
        const std::string what = DoubleToString(showing->reward->amount) + " " + showing->reward->type;
        line = (showing->rewardEarned ? "Reward earned: " : "Watch to earn: ") + what;
    }
    // Runs every frame, so the text is set only when it differs.
    if (reward->text() != line)
        reward->SetText(line);
}

// Strips form a pool that grows to the largest number of banners seen and never shrinks. After
// three banners drop to one, strip 0 is placed for the remaining banner and strips 1 and 2 are
// switched off, ready for reuse.
void AdPlaceholderView::SyncBanners(const LocalAdNetwork* network) {
    if (!canvas)
        return;
    const std::vector<std::shared_ptr<BannerView>> banners =
        network ? network->VisibleBanners() : std::vector<std::shared_ptr<BannerView>>{};
    // Used as a divisor below, so a scale that is not positive is replaced by 1.
    const float scale = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    while (strips.size() < banners.size()) {
        // Before the card in sibling order, so a full-screen ad covers the banners.
        RectTransform& rt = Panel(gameObject().transform(), "AdBanner", {0.0f, 1.0f}, {0.0f, 1.0f});
        // The pivot matches the top-left anchor, so the anchored position is that of the strip's
        // own top-left corner.
        rt.SetPivot({0.0f, 1.0f});
        rt.transform().SetSiblingIndex(0);
        Image& image = rt.gameObject().AddComponent<Image>();
        image.SetColor(kStripColor);
        Label(rt.transform(), "AdBannerLabel", {0.0f, 0.0f}, {1.0f, 1.0f}, 36, kStripTextColor).SetText("Banner ad");
        strips.push_back(rt.gameObject());
    }
    for (std::size_t i = 0; i < strips.size(); ++i) {
        GameObject* strip = strips[i].Get();
        if (!strip)
            continue;
        const bool shown = i < banners.size();
        strip->SetActive(shown);
        if (!shown)
            continue;
        const BannerView& banner = *banners[i];
        const float ppd = AdSize::PixelsPerDp();
        RectTransform* rt = strip->GetComponent<RectTransform>();
        // Banner positions are dp from the screen's top-left corner; the canvas counts units of
        // `scale` pixels upward from the bottom, its rectangle anchored here at the top-left.
        rt->SetSizeDelta({banner.GetWidthInPixels() / scale, banner.GetHeightInPixels() / scale});
        // At 2 pixels per dp and a scale of 4, a banner at (10, 20) dp lands at (5, -10) canvas
        // units; y is negated because it counts downward in dp.
        rt->SetAnchoredPosition(
            {static_cast<float>(banner.xDp()) * ppd / scale, -static_cast<float>(banner.yDp()) * ppd / scale});
    }
    shownStrips = static_cast<int>(banners.size());
}

// Also false before Awake has built the card and after the card object is destroyed.
bool AdPlaceholderView::cardShown() const { return card && card->activeSelf(); }

std::string AdPlaceholderView::rewardLine() const { return reward ? reward->text() : std::string(); }

int AdPlaceholderView::bannerStripCount() const { return shownStrips; }

ENGINE_REGISTER(AdPlaceholderView) {}

} // namespace engine
