// Fuzzes the local remote-configuration service's values file (remote_config.json): the read
// a fetch makes, and the typed reads of every value.
//
// No file may crash, hang or leak. A file either gives values or fails the fetch with a bad
// values error that names the file; each value reads as a number, a whole number, a flag and
// text.

#include "engine/platform/LocalRemoteConfig.h"
#include "engine/platform/RemoteConfig.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace {

/// The service with its file read opened up: a fetch would read the same way, later.
class ValuesReader : public engine::LocalRemoteConfig {
public:
    explicit ValuesReader(const std::filesystem::path& file)
        : engine::LocalRemoteConfig(engine::RemoteConfigSettings{.file = file}) {}

    using engine::LocalRemoteConfig::ReadRemote;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = [] {
        fuzz::QuietLog();
        return fuzz::MakeScratchFolder("bistro-remote-fuzz") / "remote_config.json";
    }();
    static ValuesReader reader(file);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(file, input);

    engine::RemoteConfigError kind = engine::RemoteConfigError::None;
    std::string error;
    const std::optional<std::map<std::string, std::string>> values = reader.ReadRemote(kind, error);
    if (!values) {
        if (kind != engine::RemoteConfigError::BadValues)
            fuzz::Fail("a file that is there failed as another error", error);
        if (error.find(file.string()) == std::string::npos)
            fuzz::Fail("the error does not name the file", error);
        return 0;
    }
    for (const auto& [key, text] : *values) {
        const engine::ConfigValue value(text, engine::ConfigValue::Source::Remote);
        (void)value.DoubleValue();
        (void)value.LongValue();
        (void)value.BooleanValue();
    }
    return 0;
}
