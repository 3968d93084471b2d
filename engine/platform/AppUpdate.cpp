/*
 * Keeps the one installed update service in a shared slot, which is filled from the platform
 * settings on first use and again after SetInstance is given null.
 */
#include "engine/platform/AppUpdate.h"

#include "engine/platform/LocalAppUpdate.h"
#include "engine/platform/PlatformSettings.h"

#include <utility>

namespace engine {
namespace {

std::shared_ptr<AppUpdate>& Installed() {
    static std::shared_ptr<AppUpdate> service;
    return service;
}

} // namespace

AppUpdate& AppUpdate::Instance() { return *SharedInstance(); }

std::shared_ptr<AppUpdate> AppUpdate::SharedInstance() {
    auto& service = Installed();
    if (!service)
        service = LocalAppUpdate::Create(PlatformSettings::Current().appUpdate);
    return service;
}

void AppUpdate::SetInstance(std::shared_ptr<AppUpdate> service) { Installed() = std::move(service); }

} // namespace engine
