#pragma once

#include "engine/platform/Application.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAppUpdate.h"
#include "engine/platform/LocalRemoteConfig.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

/// The device side of the stand-ins (the "device" section).
struct DeviceSettings {
    std::optional<NetworkReachability> internetReachability; // none: reachable
    std::optional<SystemLanguage> language;                  // none: English
};

/// Everything the local platform stand-ins read from the settings file.
struct PlatformSettingsData {
    DeviceSettings device;
    AdSettings ads;
    RemoteConfigSettings remoteConfig;
    AppUpdateSettings appUpdate;
};

/// The settings file of the local platform stand-ins (platform.json in the data folder; its
/// format is described in docs/services.md). A missing file gives the defaults; a bad value is
/// logged as a warning naming the file and the JSON pointer, and its default stays, so no
/// setting can stop the game from starting.
class PlatformSettings {
public:
    static constexpr const char* kFileName = "platform.json";

    /// Set by `SetPath`, else platform.json in the data folder (empty when there is no data folder).
    static std::filesystem::path Path();
    /// Reads from `file` from now on (empty: back to the data folder); forgets what was loaded.
    static void SetPath(const std::filesystem::path& file);
    /// The settings, read from `Path()` at first use.
    static const PlatformSettingsData& Current();
    /// Forgets the loaded settings; the next use reads the file again.
    static void Reload();

    /// Reads `file`; a missing one gives the defaults.
    static PlatformSettingsData Load(const std::filesystem::path& file);
    /// Reads a settings document; `source` names it in warnings.
    static PlatformSettingsData Parse(std::string_view text, std::string_view source);
};

} // namespace engine
