// Fuzzes the stored preferences: prefs.json as found in the data folder, read, saved and read
// again.
//
// No file may crash, hang or leak. A file that reads is left as it was (reading never writes);
// one that does not is moved aside whole as prefs.json.corrupt and the store starts empty. What
// is saved reads back to the same store, leaves no temporary file behind, and stays within a
// small multiple of what was read, however deep the values.

#include "engine/base/FileSystem.h"
#include "engine/data/DataFolder.h"
#include "engine/data/Prefs.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& file) {
    const std::optional<std::string> text = engine::FileSystem::ReadIfExists(file);
    if (!text)
        fuzz::Fail("a file is missing", file.string());
    return *text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path folder = [] {
        fuzz::QuietLog();
        fs::path made = fuzz::MakeScratchFolder("bistro-prefs-fuzz");
        engine::DataFolder::SetOverride(made);
        return made;
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const fs::path file = folder / "prefs.json";
    const fs::path aside = folder / "prefs.json.corrupt";
    fuzz::EmptyFolder(folder);
    fuzz::WriteFile(file, input);

    engine::Prefs::Reload();
    const std::string read = engine::Prefs::ToJsonText();
    const nlohmann::ordered_json store = nlohmann::ordered_json::parse(read);
    if (!store.is_object())
        fuzz::Fail("the store is not an object", read);
    if (engine::FileSystem::Exists(aside)) {
        if (read != "{}")
            fuzz::Fail("a file set aside left values in the store", read);
        if (engine::FileSystem::Exists(file))
            fuzz::Fail("a file set aside is still in place", input);
        if (Contents(aside) != input)
            fuzz::Fail("the file set aside differs from the file", input);
    } else if (Contents(file) != input) {
        fuzz::Fail("reading changed the file", input);
    }
    for (const auto& item : store.items()) {
        if (!engine::Prefs::HasKey(item.key()))
            fuzz::Fail("a stored key is not found", item.key());
        (void)engine::Prefs::GetInt(item.key(), -1);
        (void)engine::Prefs::GetFloat(item.key(), -1.0f);
        (void)engine::Prefs::GetString(item.key(), "-");
    }

    engine::Prefs::Save();
    const std::string saved = Contents(file);
    if (saved.size() > 16 * read.size() + 64)
        fuzz::Fail("the saved file grew far beyond the store", read);
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != file && entry.path() != aside)
            fuzz::Fail("saving left a file behind", entry.path().string());
    engine::Prefs::Reload();
    if (engine::Prefs::ToJsonText() != read)
        fuzz::Fail("the saved store does not read back the same", read + "\n" + saved);
    return 0;
}
