#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <functional>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

/// The booster video offer of the match-three screen: Yes asks for a rewarded ad, No goes to
/// the boosters page, close resets the popup. The caller's success callback grants the items.
class Rewarded : public engine::Behaviour {
    ENGINE_OBJECT(Rewarded, engine::Behaviour)

public:
    static constexpr const char* kOfferText = "Watch a short video <color=red>AD</color> to get boosters";
    static constexpr const char* kRewardedText =
        "You are Rewarded With 5 booster Press <color=green>Close</color> to continue";
    static constexpr const char* kFailedText = "Reward Failed check your internet connection and try again";

    engine::Ref<engine::Button> _btnYes;
    engine::Ref<engine::Button> _btnNo;
    engine::Ref<engine::Button> _btnclose;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::GameObject> adsymbol; // the ad mark; optional
    std::function<void()> mOnRewardSuccess;
    std::function<void()> mOnRewardFailed;

    void Start() override;
    void OnEnable() override;

    /// Stores the outcome callbacks (one of them is called per offer) and opens the popup.
    void Show(std::function<void()> onRewardSuccess, std::function<void()> onRewardFailed);
    void OnBtnYes();
    void OnBtnNo();
    void OnBtnClose();
    void OnRewardSuccess();
    void OnRewardFail();
};
