#pragma once

#include <cstdlib>
#include <filesystem>

namespace bench {

/// The assets folder of a benchmark run: $BISTRO_ASSETS when it is set, else the source tree's
/// own assets/ (the build passes its path), so a benchmark runs from any working folder.
inline std::filesystem::path AssetsFolder() {
    if (const char* given = std::getenv("BISTRO_ASSETS"); given && *given)
        return given;
    return BISTRO_SOURCE_ASSETS;
}

} // namespace bench
