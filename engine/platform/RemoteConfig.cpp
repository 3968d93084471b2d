/*
 * Reads configuration text as numbers and booleans on demand, boxes typed defaults into text, and
 * holds the installed service in one function-local static. SharedInstance fills that slot when it
 * finds it empty, so a null passed to SetInstance makes the next access create a new local
 * service.
 */
#include "engine/platform/RemoteConfig.h"

#include "engine/base/NumberText.h"
#include "engine/base/TextCase.h"
#include "engine/platform/LocalRemoteConfig.h"
#include "engine/platform/PlatformSettings.h"

#include <cctype>
#include <cmath>
#include <utility>

namespace engine {
namespace {

std::shared_ptr<RemoteConfig>& Installed() {
    static std::shared_ptr<RemoteConfig> service;
    return service;
}

} // namespace

double ConfigValue::DoubleValue() const {
    if (const auto number = ParseDouble(value))
        return *number;
    const std::string lower = LowerCase(value);
    if (lower == "true")
        return 1.0;
    return 0.0;
}

std::int64_t ConfigValue::LongValue() const {
    if (const auto whole = ParseLong(value))
        return *whole;
    const double number = DoubleValue();
    // Casting a double outside the 64-bit range is undefined, so the bound stays just below 2^63
    // (about 9.223e18); NaN and infinity also give 0. "true" arrives here as 1.0 and gives 1.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        return 0;
    return static_cast<std::int64_t>(number);
}

bool ConfigValue::BooleanValue() const {
    const std::string lower = LowerCase(value);
    if (lower == "true" || lower == "t" || lower == "yes" || lower == "y" || lower == "on")
        return true;
    if (const auto number = ParseDouble(value))
        return *number != 0.0;
    return false;
}

ConfigDefault::ConfigDefault(int v) : text(std::to_string(v)) {}
ConfigDefault::ConfigDefault(std::int64_t v) : text(std::to_string(v)) {}
ConfigDefault::ConfigDefault(double v) : text(DoubleToString(v)) {}
ConfigDefault::ConfigDefault(bool v) : text(v ? "true" : "false") {}
ConfigDefault::ConfigDefault(const char* v) : text(v ? v : "") {}
ConfigDefault::ConfigDefault(std::string v) : text(std::move(v)) {}

// The reference does not keep the service alive: code that may run across a SetInstance should
// hold the SharedInstance pointer.
RemoteConfig& RemoteConfig::Instance() { return *SharedInstance(); }

std::shared_ptr<RemoteConfig> RemoteConfig::SharedInstance() {
    auto& service = Installed();
    if (!service)
        service = LocalRemoteConfig::Create(PlatformSettings::Current().remoteConfig);
    return service;
}

void RemoteConfig::SetInstance(std::shared_ptr<RemoteConfig> service) { Installed() = std::move(service); }

} // namespace engine
