/*
 * Shows one booster's stock and texts, and turns a press into a choice stored in the session.
 * While enabled, the button listens to the shared counter event, so stock changes made elsewhere
 * reach its label. `OnClick` only marks the booster as chosen and spends nothing; with an empty
 * stock it goes to the rewarded offer instead. A granted reward raises the stock, saves the
 * profile and replays the press.
 */
#include "match/Features/Boosters/BoosterButton.h"

#include "engine/base/Log.h"
#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "core/Assistants/ItemCountersHook.h"
#include "match/Features/Boosters/IBooster.h"
#include "match/Features/Boosters/IMultipleUseBooster.h"
#include "match/SessionInfo.h"
#include "profile/Profile/CurrentUser.h"
#include "profile/Profile/UserUtils.h"
#include "services/AdsScripts/BannerConroller.h"
#include "services/AdsScripts/BannerManager.h"
#include "services/AdsScripts/Rewarded.h"
#include "services/Features/Analytics/NimboAnalytics.h"

#include <exception>
#include <string>

ENGINE_REGISTER(BoosterButton) {
    type.Field("counter", &BoosterButton::counter)
        .Field("nullCounter", &BoosterButton::nullCounter)
        .Field("icon", &BoosterButton::icon)
        .Field("title", &BoosterButton::title)
        .Field("description", &BoosterButton::description)
        .Field("template", &BoosterButton::boosterTemplate)
        .Method("OnClick", &BoosterButton::OnClick)
        .Method("OnPlusBtn", &BoosterButton::OnPlusBtn);
}

namespace {

void HideBanner() {
    // Holder and controller may each be absent, and then there is nothing to hide.
    const BannerManager* holder = BannerManager::instance.Get();
    if (BannerConroller* controller = holder ? holder->_bannerController.Get() : nullptr)
        controller->HideAdsFromUI(true);
}

} // namespace

void BoosterButton::Awake() {
    button = gameObject().GetComponent<engine::Button>();
    if (engine::Button* b = button.Get())
        b->onClick.Add(*this, &BoosterButton::OnClick);
    if (engine::Text* label = counter.Get())
        label->SetResizeTextMaxSize(kCounterMaxSize);
}

void BoosterButton::OnEnable() {
    // The token guards against subscribing twice, which would refresh the button twice per event.
    if (refreshToken == engine::kNoEventToken)
        refreshToken = ItemCountersHook::refresh().Add(engine::Ref<engine::Object>(this), [this] { Refresh(); });
    // Changes made while the button was disabled were not heard, so the labels are brought up to
    // date at once.
    Refresh();
}

void BoosterButton::OnDisable() {
    ItemCountersHook::refresh().Remove(refreshToken);
    // Reset so that the next `OnEnable` subscribes again.
    refreshToken = engine::kNoEventToken;
}

void BoosterButton::SetTemplate(IBooster* value) {
    boosterTemplate = value;
    // With a null template the refresh returns at once and the earlier texts stay on the button.
    Refresh();
}

void BoosterButton::Refresh() {
    const IBooster* booster = boosterTemplate.Get();
    if (!booster)
        return;
    // Without a user the counter keeps its last state, while the title and description are still
    // filled in.
    if (const std::shared_ptr<CurrentUser>& user = CurrentUser::main()) {
        const int count = user->Item(booster->itemID);
        engine::GameObject* zero = nullCounter.Get();
        if (zero)
            zero->SetActive(count <= 0);
        if (engine::Text* label = counter.Get()) {
            // The marker and the number take turns: a count of 0 shows `nullCounter` and hides the
            // label, 3 does the reverse. Without a marker the label stays visible and shows the 0.
            label->gameObject().SetActive(!zero || count > 0);
            label->SetText(std::to_string(count));
        }
    }
    if (engine::Text* label = title.Get())
        label->SetText(booster->Title());
    if (engine::Text* label = description.Get())
        label->SetText(booster->Description());
}

void BoosterButton::OnClick() {
    SessionInfo* session = SessionInfo::current.get();
    IBooster* booster = boosterTemplate.Get();
    if (!session || !booster)
        return;
    HideBanner();
    const bool pick = dynamic_cast<IMultipleUseBooster*>(booster) != nullptr;
    // Pick boosters and the other kind have separate switches in the level settings; a
    // switched-off kind ends here, before any offer is made.
    if (pick ? !session->settings.mBoostersEnable : !session->settings.sBoostersEnable)
        return;
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    if (!user || user->Item(booster->itemID) <= 0) {
        OnPlusBtn();
        return;
    }
    NimboAnalytics::Event("Booster Button Pressed", booster->AnalyticsItem());
    // The template itself is stored, not a live copy, and a later press on another button replaces
    // the choice.
    session->mBooster = engine::Ref<ILiveContent>(booster);
    session->boosterSelected = true;
}

void BoosterButton::OnPlusBtn() {
    Rewarded* offer = FindOffer();
    if (!offer) {
        engine::Log::Warning("BoosterButton: the scene has no rewarded video offer");
        // A scene without an offer takes the same path as a video that failed.
        OnRewardFailed();
        return;
    }
    engine::Ref<BoosterButton> self(this);
    // Both callbacks hold a reference, because the button may be destroyed while the offer is
    // open; the result is then dropped.
    offer->Show(
        [self] {
            if (BoosterButton* pressed = self.Get())
                pressed->OnRewardSuccess();
        },
        [self] {
            if (BoosterButton* pressed = self.Get())
                pressed->OnRewardFailed();
        });
}

void BoosterButton::OnRewardSuccess() {
    const IBooster* booster = boosterTemplate.Get();
    // Template and user are looked up now, not when the offer opened, since both may have changed
    // meanwhile.
    const std::shared_ptr<CurrentUser>& user = CurrentUser::main();
    if (!booster || !user)
        return;
    NimboAnalytics::Event("Booster Added", booster->AnalyticsItem());
    (*user)[booster->itemID] += kRewardAmount;
    // A failed write only gets logged: the reward stays in the profile in memory and the press
    // still goes on.
    try {
        UserUtils::WriteProfileOnDevice(*user);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("BoosterButton: the profile could not be written: ") + error.what());
    }
    ItemCountersHook::RefreshAll();
    // Repeats the full press, including its checks, so the level switches still apply. A count
    // still at 0 or less would open the offer again.
    OnClick();
}

Rewarded* BoosterButton::FindOffer() {
    // Searches the loaded scenes in order and returns the first match, so with several offers the
    // earliest root holding one wins.
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if (Rewarded* offer = root->GetComponentInChildren<Rewarded>(true))
                return offer;
    return nullptr;
}
