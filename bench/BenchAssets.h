#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {

/// The assets folder of a benchmark run: $BISTRO_ASSETS when it is set, else the source tree's
/// own assets/ (the build passes its path), so a benchmark runs from any working folder.
inline std::filesystem::path AssetsFolder() {
    if (const char* given = std::getenv("BISTRO_ASSETS"); given && *given)
        return given;
    return BISTRO_SOURCE_ASSETS;
}

/// The whole text of a file under the assets folder; empty when it cannot be read.
inline std::string ReadAsset(const std::filesystem::path& relative) {
    std::ifstream in(AssetsFolder() / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace bench
