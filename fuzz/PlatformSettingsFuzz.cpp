// Fuzzes the settings file of the local platform stand-ins (platform.json).
//
// No text may crash, hang or leak, and no setting may stop the game: every problem is a
// warning that names the file, and every delay read stays between 0 and the dispatcher's
// longest delay.

#include "engine/base/Log.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/platform/ServiceDispatcher.h"

#include "FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void CheckDelay(const char* name, double seconds) {
    if (!(seconds >= 0.0 && seconds <= engine::ServiceDispatcher::kMaxDelaySeconds))
        fuzz::Fail("a delay outside 0..the longest delay", name);
}

void CheckFormat(const engine::AdFormatSettings& format) {
    CheckDelay("load delay", format.load.delay);
    CheckDelay("open delay", format.show.openDelay);
    CheckDelay("close after", format.show.closeAfter);
    CheckDelay("reward after", format.show.rewardAfter);
    CheckDelay("refresh", format.refreshSeconds);
    if (format.show.reward && !std::isfinite(format.show.reward->amount))
        fuzz::Fail("a reward amount that is not a number", std::to_string(format.show.reward->amount));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string unnamed;
    const int token = engine::Log::Subscribe([&unnamed](engine::LogType, const std::string& line) {
        if (line.find("platform.json") == std::string::npos && unnamed.empty())
            unnamed = line;
    });
    const engine::PlatformSettingsData settings = engine::PlatformSettings::Parse(input, "platform.json");
    engine::Log::Unsubscribe(token);
    if (!unnamed.empty())
        fuzz::Fail("a warning that does not name the file", unnamed);

    CheckDelay("ads init delay", settings.ads.initDelay);
    CheckFormat(settings.ads.appOpen);
    CheckFormat(settings.ads.interstitial);
    CheckFormat(settings.ads.rewarded);
    CheckFormat(settings.ads.banner);
    CheckDelay("defaults delay", settings.remoteConfig.defaultsDelay);
    CheckDelay("fetch delay", settings.remoteConfig.fetchDelay);
    CheckDelay("activate delay", settings.remoteConfig.activateDelay);
    CheckDelay("check delay", settings.appUpdate.checkDelay);
    CheckDelay("flow delay", settings.appUpdate.flowDelay);
    return 0;
}
