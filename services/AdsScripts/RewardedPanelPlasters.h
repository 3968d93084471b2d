#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

/// A video offer for a free plaster. Its reward grants nothing itself: `OnRewardedCallback`
/// is called when someone set it (nothing does).
class RewardedPanelPlasters : public engine::Behaviour {
    ENGINE_OBJECT(RewardedPanelPlasters, engine::Behaviour)

public:
    static constexpr const char* kLoadingText = "Wait while Loading <color=red>ADs</Color>...";
    static constexpr const char* kFailedText = "No <color=red>ADs</color> available right now, Try later.";

    engine::Ref<engine::Button> BtnVideo;
    engine::Ref<engine::Button> BtnClose;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::GameObject> animator; // the waiting animation
    std::function<void()> OnRewardedCallback;
    std::string message =
        "<color=red><size=50>Advertisement</size></color>\n<size=40><color=aqua>Get free plaster</color>\nClicking "
        "<color=orange> Show Ad </color>Button shows third party Ads.</size>";

    void OnEnable() override;

    void OnVideo();
    void OnClose();
    void OnFailed();
    void OnRewarded();
};
