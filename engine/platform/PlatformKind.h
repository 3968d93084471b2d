#pragma once

#include "engine/base/EnumTable.h"

#include <optional>
#include <string_view>

namespace engine {

/// The platform whose code paths the game takes. A desktop run stands in for the editor of the
/// original engine (no update check, mouse input); Android and iOS runs take the device paths
/// (touch input, update check, banners, the platform's bundle folder) so tests can reach them.
enum class PlatformKind { Desktop, Android, Ios };

inline constexpr EnumName<PlatformKind> kPlatformKindNames[] = {
    {PlatformKind::Desktop, "Desktop"},
    {PlatformKind::Android, "Android"},
    {PlatformKind::Ios, "iOS"},
};
inline constexpr EnumTable<PlatformKind> kPlatformKindTable{"PlatformKind", kPlatformKindNames};

/// "Desktop", "Android", "iOS".
std::string_view PlatformKindName(PlatformKind kind);
/// The lower-case folder name of the platform's asset bundles: "desktop", "android", "ios".
std::string_view PlatformFolderName(PlatformKind kind);
/// A command-line value ("desktop", "android", "ios"; any letter case); none for anything else.
std::optional<PlatformKind> ParsePlatformKind(std::string_view text);

} // namespace engine
