/*
 * Holds the one installed ad network, the banner size arithmetic and the call log that networks
 * write to. The installed network sits in a single shared slot: the first request for it fills an
 * empty slot with a local network built from the platform settings, and SetInstance replaces or
 * empties it. Sizes are derived from the current screen on each call, so nothing here is cached
 * when the screen changes.
 */
#include "engine/platform/AdNetwork.h"

#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/runtime/Time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

std::shared_ptr<AdNetwork>& Installed() {
    static std::shared_ptr<AdNetwork> network;
    return network;
}

} // namespace

float AdSize::PixelsPerDp() {
    const float dpi = Screen::dpi();
    return dpi < 1.0f ? 1.0f : dpi / 160.0f;
}

int AdSize::ScreenWidthDp() { return static_cast<int>(static_cast<float>(Screen::width()) / PixelsPerDp()); }

// For 360 dp, 360 / 6.4 = 56.25 rounds to 56; 250 dp gives 39, raised to 50, and 800 dp gives 125,
// lowered to 90.
int AdSize::AdaptiveHeightDp(int widthDp) {
    const int width = widthDp == kFullWidth ? ScreenWidthDp() : widthDp;
    const long height = std::lround(static_cast<double>(width) / 6.4);
    return static_cast<int>(std::clamp(height, 50L, 90L));
}

// The width may stay as the kFullWidth marker, while the height is already a fixed number worked
// out from the screen's width at this call.
AdSize AdSize::AnchoredAdaptive(int widthDp) {
    const int width = widthDp <= 0 ? kFullWidth : widthDp;
    return {width, AdaptiveHeightDp(width)};
}

void AdCallLog::Add(std::string call, std::optional<AdFormat> format, int adId, std::string detail) {
    entries.push_back({Time::frameCount(), std::move(call), format, adId, std::move(detail)});
}

std::vector<std::string> AdCallLog::Calls(int adId) const {
    std::vector<std::string> names;
    for (const AdCall& e : entries)
        if (adId == 0 || e.adId == adId)
            names.push_back(e.call);
    return names;
}

int AdCallLog::Count(const std::string& call) const {
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&call](const AdCall& e) { return e.call == call; }));
}

std::string AdCallLog::ToJson() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const AdCall& e : entries) {
        nlohmann::ordered_json item;
        item["frame"] = e.frame;
        item["call"] = e.call;
        // Entries without a format get no "format" key at all, rather than a null.
        if (e.format)
            item["format"] = std::string(kAdFormatTable.ToString(*e.format));
        item["ad"] = e.adId;
        item["detail"] = e.detail;
        list.push_back(std::move(item));
    }
    // Ad-unit ids and errors come from settings files: never let bad bytes break a dump.
    return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

AdNetwork& AdNetwork::Instance() { return *SharedInstance(); }

std::shared_ptr<AdNetwork> AdNetwork::SharedInstance() {
    auto& network = Installed();
    if (!network)
        network = LocalAdNetwork::Create(PlatformSettings::Current().ads);
    return network;
}

void AdNetwork::SetInstance(std::shared_ptr<AdNetwork> network) { Installed() = std::move(network); }

} // namespace engine
