/*
 * Turns the ad manager's public state into JSON, or one of its flags into text, for an automation
 * driver. Both functions look the manager up through `Instance` on each call and only read from
 * it, so they also give a usable answer before it exists or after it is destroyed.
 */
#include "services/AdsScripts/Automation/AdManagerDump.h"

#include "engine/runtime/GameObject.h"
#include "engine/ui/Text.h"

#include "services/AdsScripts/AdsManagerAdmob.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json AdManagerDump::Dump() {
    nlohmann::ordered_json out;
    const AdsManagerAdmob* m = AdsManagerAdmob::Instance.Get();
    if (!m) {
        // These keys repeat the ones written below, in the same order, so a reader finds the same
        // fields with or without a manager. A field added below must be added here too.
        for (const char* key :
             {"instance", "OpenAppShownInSession", "IsInitialized", "updateCheck", "InterstitialPerSession",
              "BannerPerSession", "RewardedPerSession", "InterstitialSkip", "OpenAppSkip", "interstitialShown",
              "rewardedShownCount", "bannerShown", "overlay", "loaderText"})
            out[key] = nullptr;
        return out;
    }
    out["instance"] = m->gameObject().GetName();
    out["OpenAppShownInSession"] = m->OpenAppShownInSession;
    out["IsInitialized"] = m->IsInitialized;
    out["updateCheck"] = m->updateCheck;
    out["InterstitialPerSession"] = m->InterstitialPerSession;
    out["BannerPerSession"] = m->BannerPerSession;
    out["RewardedPerSession"] = m->RewardedPerSession;
    out["InterstitialSkip"] = m->InterstitialSkip;
    out["OpenAppSkip"] = m->OpenAppSkip;
    out["interstitialShown"] = m->interstitialShown;
    out["rewardedShownCount"] = m->rewardedShownCount;
    out["bannerShown"] = m->bannerShown;
    out["overlay"] = m->OverlayState();
    // "shown" is false as soon as the label or a parent object is inactive, even while "text"
    // still holds a message.
    if (const engine::Text* text = m->LoaderText.Get())
        out["loaderText"] = {{"text", text->text()}, {"shown", text->gameObject().activeInHierarchy()}};
    else
        out["loaderText"] = nullptr;
    return out;
}

std::string AdManagerDump::OpenAppShown() {
    const AdsManagerAdmob* m = AdsManagerAdmob::Instance.Get();
    return m && m->OpenAppShownInSession ? "true" : "false";
}
