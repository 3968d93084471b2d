/*
 * Counts each offer, then either hands the continuation to the ad manager or runs it directly:
 * offer 4 asks, offer 5 goes straight on.
 */
#include "services/AdsScripts/InterstitialRule.h"

#include "services/AdsScripts/AdsManagerAdmob.h"

#include <utility>

void InterstitialRule::Offer(std::function<void()> continuation) {
    ++adshowdown;
    AdsManagerAdmob* manager = AdsManagerAdmob::Instance.Get();
    if (AsksForAd(adshowdown) && manager) {
        manager->ShowInterstitial(std::move(continuation), kDelay);
        return;
    }
    if (continuation)
        continuation();
}
