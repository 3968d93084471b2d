// Fuzzes the object reader behind prefabs and scenes, the copy made by Instantiate and the
// writer used by dumps.
//
// No text may crash, hang or leak, and every problem must be a JsonError. Whatever reads:
// a copy of it writes exactly as the original does (every serialized value copied,
// references inside moved to the copy); and when object names are usable as paths, the
// written text reads back and writes the same again.

#include "engine/base/FileSystem.h"
#include "engine/base/JsonMapper.h"
#include "engine/data/Instantiate.h"
#include "engine/data/ObjectReader.h"
#include "engine/data/ObjectWriter.h"
#include "engine/data/Prefabs.h"
#include "engine/runtime/GameObject.h"

#include "FuzzProbe.h"
#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// A small prefab library for {"prefab": ...} references and instances.
void MakeLibrary() {
    const std::filesystem::path folder = fuzz::MakeScratchFolder("bistro-prefab-fuzz");
    const std::filesystem::path assets = folder / "assets";
    std::filesystem::create_directories(assets / "prefabs/Fx");
    engine::FileSystem::WriteAtomic(assets / "prefabs/Chip.json",
                                    R"({"components": [{"type": "FuzzProbe", "i": 1, "go": {"path": "Face"},
                                        "peer": {"path": ""}}], "children": [{"name": "Face"}, {"name": "Back"}]})");
    engine::FileSystem::WriteAtomic(assets / "prefabs/Fx/Spark.json",
                                    R"({"components": [{"type": "FuzzProbe", "go": {"prefab": "Chip"}}]})");
    engine::Prefabs::SetRoot(assets);
    engine::Prefabs::LoadAll();
    // Read once and kept for the run: the files are no longer needed.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string Written(const engine::GameObject& go) { return engine::ObjectWriter::WriteText(go); }

void CheckCopy(const engine::GameObject& original) {
    std::unique_ptr<engine::GameObject> copy = engine::CopyTree(original);
    LayOut(original);
    LayOut(*copy);
    if (Written(*copy) != Written(original))
        fuzz::Fail("a copy differs from its original", Written(original) + "\n" + Written(*copy));
}

void CheckPrefab(std::string_view text) {
    std::unique_ptr<engine::GameObject> root;
    try {
        root = engine::ObjectReader::ReadPrefab(text, "fuzz.json", "Fuzz", &engine::Prefabs::Lookup);
    } catch (const engine::JsonError&) {
        return;
    }
    CheckCopy(*root);
    if (!NamesArePathSafe(*root))
        return;
    const std::string first = Written(*root);
    std::unique_ptr<engine::GameObject> again;
    try {
        again = engine::ObjectReader::ReadPrefab(first, "written.json", "Fuzz", &engine::Prefabs::Lookup);
    } catch (const engine::JsonError& e) {
        fuzz::Fail("written text does not read back", first + "\n" + e.what());
    }
    LayOut(*again);
    const std::string second = Written(*again);
    if (second != first)
        fuzz::Fail("written text is not stable", first + "\n" + second);
}

void CheckScene(std::string_view text) {
    try {
        const auto roots = engine::ObjectReader::ReadScene(text, "fuzz.json", &engine::Prefabs::Lookup);
        for (const auto& root : roots)
            CheckCopy(*root);
    } catch (const engine::JsonError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::QuietLog();
        MakeLibrary();
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckPrefab(text);
    CheckScene(text);
    return 0;
}
