/*
 * Fills the callbacks the session calls for ads and registers a dump and a wait subject. Install
 * only stores lambdas; those that use a singleton fetch it when they are called, so neither the
 * grid nor the banner manager has to exist yet.
 */
#include "app/AdsHooks.h"

#include "app/Dumps.h"
#include "app/ScriptRunner.h"
#include "match/Features/LevelMap/LevelGridUI.h"
#include "match/SessionAssistant.h"
#include "services/AdsScripts/AdsManagerAdmob.h"
#include "services/AdsScripts/Automation/AdManagerDump.h"
#include "services/AdsScripts/BannerConroller.h"
#include "services/AdsScripts/BannerManager.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>

void AdsHooks::Install() {
    SessionAssistant::Hooks hooks;
    hooks.interstitial = [](std::function<void()> then, float delay) {
        AdsManagerAdmob::ShowInterstitialOrContinue(std::move(then), delay);
    };
    // With no grid alive the lock is dropped, not remembered for a grid created later.
    hooks.lockLevelGrid = [](bool locked) {
        if (LevelGridUI* grid = LevelGridUI::instance.Get())
            grid->_islocked = locked;
    };
    hooks.showBannerOnDemand = [] {
        BannerManager* banners = BannerManager::instance.Get();
        // Manager and controller can each be missing; either way the request does nothing.
        if (BannerConroller* controller = banners ? banners->_bannerController.Get() : nullptr)
            controller->ShowAdsOnDemand();
    };
    SessionAssistant::InstallHooks(std::move(hooks));

    Dumps::Register("admanager", [] {
        nlohmann::ordered_json out = AdManagerDump::Dump();
        out["adshowdown"] = SessionAssistant::adshowdown;
        return out;
    });
    ScriptRunner::RegisterSubject(
        "admanager.OpenAppShownInSession", [] { return AdManagerDump::OpenAppShown(); },
        [](const std::string& v) { return v == "true" || v == "false"; });
}
