/*
 * Maps a platform to its display name and its bundle folder name, and parses text back by
 * comparing it with the folder names.
 */
#include "engine/platform/PlatformKind.h"

#include <cctype>
#include <string>

namespace engine {

std::string_view PlatformKindName(PlatformKind kind) { return kPlatformKindTable.Name(kind).value_or("Desktop"); }

std::string_view PlatformFolderName(PlatformKind kind) {
    switch (kind) {
    case PlatformKind::Desktop:
        return "desktop";
    case PlatformKind::Android:
        return "android";
    case PlatformKind::Ios:
        return "ios";
    }
    return "desktop";
}

std::optional<PlatformKind> ParsePlatformKind(std::string_view text) {
    // Lower-cased because folder names are lower case: "iOS" becomes "ios" and matches. The
    // unsigned char cast keeps negative chars out of std::tolower.
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& entry : kPlatformKindNames)
        if (PlatformFolderName(entry.value) == lower)
            return entry.value;
    return std::nullopt;
}

} // namespace engine
