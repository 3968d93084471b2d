#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

/// A video offer to skip the level. Its reward grants nothing itself: the panel shows that
/// the level counts as completed and its video button then closes it.
class RewardedPanel : public engine::Behaviour {
    ENGINE_OBJECT(RewardedPanel, engine::Behaviour)

public:
    static constexpr const char* kOfferText = "Watch Video to skip this level";
    static constexpr const char* kLoadingText = "Wait while Loading offers...";
    static constexpr const char* kFailedText =
        "Sorry no video ads available.Check your internet connection! or try again later.";
    static constexpr const char* kRewardedText =
        "<color=red>Congratulations!</color> you have been rewarded as Level Completed,press <color=red>YES</color> "
        "button to continue";

    engine::Ref<engine::Button> BtnVideo;
    engine::Ref<engine::Button> BtnClose;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::GameObject> animator; // the waiting animation
    engine::Ref<engine::GameObject> adsymbol;
    std::string popupMsgs = "Watch Short Video";

    void OnEnable() override;
    void LateUpdate() override;

    void OnVideo();
    void OnClose();
    void OnFailed();
    void OnRewarded();
    /// Switches the panel off (the video button after a reward).
    void SwitchOff();
};
