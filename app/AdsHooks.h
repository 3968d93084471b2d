#pragma once

/// Connects the ad placements to the match-three session (the interstitial before a level and
/// the banner on demand) and registers the ad manager's dump and wait-until subject.
class AdsHooks {
public:
    static void Install();
};
