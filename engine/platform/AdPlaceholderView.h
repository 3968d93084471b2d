#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Button;
class Canvas;
class GameObject;
class LocalAdNetwork;
class Text;

/// Draws what the local ad network has on screen, over everything else: a full-screen card
/// ("Advertisement", a reward line for rewarded ads, a close button that closes the ad) while a
/// full-screen ad shows, and a plain strip where each visible banner sits. The card takes every
/// pointer event, as a real full-screen ad does.
///
/// Optional: without a view the ads still play and end by themselves. The app adds one for a
/// window; headless it shows up in `dump ui` and its close button is `click AdClose`. It follows
/// the installed network (`AdNetwork::Instance()`, when that is a local one) every frame.
class AdPlaceholderView : public Behaviour {
    ENGINE_OBJECT(AdPlaceholderView, Behaviour)

public:
    /// Drawn after every other canvas.
    static constexpr int kSortingOrder = 32000;

    AdPlaceholderView();
    ~AdPlaceholderView() override;

    /// A view on an object of its own, kept across scene loads. Valid for the current call.
    static AdPlaceholderView& Create();

    bool cardShown() const;
    /// The card's reward line ("" for app-open and interstitial ads).
    std::string rewardLine() const;
    /// Banner strips on screen now.
    int bannerStripCount() const;

    void Awake() override;
    void LateUpdate() override;

private:
    void Build();
    void SyncCard(const LocalAdNetwork* network);
    void SyncBanners(const LocalAdNetwork* network);

    Ref<Canvas> canvas;
    Ref<GameObject> card;
    Ref<Text> title;
    Ref<Text> reward;
    Ref<Button> close;
    std::vector<Ref<GameObject>> strips; // pooled; the first `shownStrips` are on screen
    int shownStrips = 0;
};

} // namespace engine
