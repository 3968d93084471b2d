#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

// Where the level files the tests read live: the sample levels of the assets folder, and the
// broken ones beside these tests. Test programs run with BISTRO_ASSETS set to the source tree's assets.
namespace LevelFiles {

inline std::filesystem::path Assets() {
    const char* assets = std::getenv("BISTRO_ASSETS");
    if (!assets || !*assets)
        throw std::runtime_error("BISTRO_ASSETS is not set");
    return assets;
}

inline std::filesystem::path SampleLevels() { return Assets() / "Resources" / "Levels"; }
inline std::filesystem::path BrokenLevels() { return Assets().parent_path() / "tests" / "board" / "levels"; }

inline std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace LevelFiles
