// Fuzzes the reader of the build list (assets/scenes/build.json).
//
// No text may crash, hang or leak, and every problem is a JsonError naming the file. A list
// that reads holds unique, non-empty names, and written back as a build list it reads again
// to the same names.

#include "engine/base/JsonMapper.h"
#include "engine/data/SceneFiles.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kLabel = "assets/scenes/build.json";

std::vector<std::string> Read(const fs::path& file, std::string_view text) {
    fuzz::WriteFile(file, text);
    try {
        return engine::SceneFiles::ReadBuildList(file);
    } catch (const engine::JsonError& e) {
        if (e.File() != kLabel)
            fuzz::Fail("the error names another file", e.what());
        throw;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path file = [] {
        fuzz::QuietLog();
        const fs::path scenes = fuzz::MakeScratchFolder("bistro-build-fuzz") / "assets" / "scenes";
        fs::create_directories(scenes);
        return scenes / "build.json";
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    try {
        names = Read(file, input);
    } catch (const engine::JsonError&) {
        return 0;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty())
            fuzz::Fail("an empty scene name", input);
        for (std::size_t j = 0; j < i; ++j)
            if (names[j] == names[i])
                fuzz::Fail("a scene listed twice", names[i]);
    }
    const std::string written = nlohmann::ordered_json{{"scenes", names}}.dump();
    try {
        if (Read(file, written) != names)
            fuzz::Fail("the written list reads back other names", written);
    } catch (const engine::JsonError& e) {
        fuzz::Fail("the written list does not read back", written + "\n" + e.what());
    }
    return 0;
}
