#pragma once

#include <functional>

/// When the level start button and the next-level action ask for an interstitial: both count
/// their opportunities on one counter, and the 4th, 6th, 8th ... opportunity of the run asks
/// the ad manager; every other one, and every one without an ad manager, goes on at once.
class InterstitialRule {
public:
    /// Opportunities so far in this run (the session's `adshowdown`).
    inline static int adshowdown = 0;
    /// The seconds the overlay stays after an interstitial closed.
    static constexpr float kDelay = 0.01f;

    /// Whether the opportunity numbered `count` (1 for the first) asks for an ad.
    static bool AsksForAd(int count) { return count >= 3 && count % 2 == 0; }
    /// Counts one opportunity and runs `continuation` exactly once: after the interstitial,
    /// or at once.
    static void Offer(std::function<void()> continuation);
};
