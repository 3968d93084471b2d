#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

class IBooster;
class Rewarded;

/// A button that offers one booster: it shows the item's count (or the zero marker), chooses
/// the booster for the next move, and with no item left opens the rewarded video offer.
class BoosterButton : public engine::Behaviour {
    ENGINE_OBJECT(BoosterButton, engine::Behaviour)

public:
    static constexpr int kCounterMaxSize = 200;
    static constexpr int kRewardAmount = 5;

    BoosterButton() = default;

    engine::Ref<engine::Button> button;          // found on the object when it is created
    engine::Ref<engine::Text> counter;           // the item count
    engine::Ref<engine::GameObject> nullCounter; // shown at a count of 0 or less; optional
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> title;       // optional
    engine::Ref<engine::Text> description; // optional
    engine::Ref<IBooster> boosterTemplate; // the booster offered ("template" in data)

    /// Finds the button, binds `OnClick` and limits the count label's best-fit size.
    void Awake() override;
    /// Listens to the counters' refresh and refreshes.
    void OnEnable() override;
    void OnDisable() override;

    void SetTemplate(IBooster* value);
    /// Shows the count, the zero marker, the title and the description of the template's item.
    void Refresh();
    /// With a current session whose settings allow the booster's kind: at a count of 0 or less
    /// the rewarded offer, otherwise the booster chosen for the next move.
    void OnClick();
    /// Opens the rewarded video offer of the screen.
    void OnPlusBtn();
    /// The video paid: five more items, saved, counters refreshed, then the booster chosen.
    void OnRewardSuccess();
    void OnRewardFailed() {}

    /// The screen's rewarded video offer (inactive ones included); null when the scene has none.
    static Rewarded* FindOffer();

private:
    engine::EventToken refreshToken = engine::kNoEventToken;
};
