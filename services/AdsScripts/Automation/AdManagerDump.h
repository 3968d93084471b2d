#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

/// The automation driver's view of the ad manager, read from the current state on every call.
class AdManagerDump {
public:
    /// `dump admanager`: {"instance" (its object's name, or null), "OpenAppShownInSession",
    /// "IsInitialized", "updateCheck", "InterstitialPerSession", "BannerPerSession",
    /// "RewardedPerSession", "InterstitialSkip", "OpenAppSkip", "interstitialShown",
    /// "rewardedShownCount", "bannerShown", "overlay" ("hidden", "loading", "ad"),
    /// "loaderText": {"text", "shown"} or null}. Without a manager every field is null.
    static nlohmann::ordered_json Dump();

    /// "true" once the start-up ad phase is over, else "false" (also with no manager).
    static std::string OpenAppShown();
};
