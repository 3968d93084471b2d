// Fuzzes the JSON mapper that every engine data reader goes through: parsing with line and
// column errors, and the typed reads of every value.
//
// No text may crash, hang or leak, and every problem is a JsonError naming the file. Each
// value's pointer leads back to that value in the document, and a float that reads writes
// as a number that reads back as the same float.

#include "engine/base/JsonMapper.h"

#include "FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

const char* const kFile = "data/fuzz.json";

template <class Read>
void Try(const engine::JsonMapper& value, Read read) {
    try {
        read(value);
    } catch (const engine::JsonError& e) {
        if (e.File() != kFile || e.Pointer() != value.Pointer())
            fuzz::Fail("an error names another place", e.what());
    }
}

void CheckValue(const Json& document, const engine::JsonMapper& value) {
    if (&document.at(Json::json_pointer(value.Pointer())) != &value.Json())
        fuzz::Fail("a pointer leads elsewhere", value.Pointer());
    Try(value, [](const engine::JsonMapper& v) { (void)v.AsInt64(); });
    Try(value, [](const engine::JsonMapper& v) { (void)v.AsInt(); });
    Try(value, [](const engine::JsonMapper& v) { (void)v.AsDouble(); });
    Try(value, [](const engine::JsonMapper& v) { (void)v.AsBool(); });
    Try(value, [](const engine::JsonMapper& v) { (void)v.AsString(); });
    Try(value, [](const engine::JsonMapper& v) {
        const float f = v.AsFloat();
        Json written;
        engine::JsonMapper::WriteFloat(written, f);
        const Json reread = Json::parse(written.dump());
        if (engine::JsonMapper(reread, kFile).AsFloat() != f)
            fuzz::Fail("a float does not read back", written.dump());
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Json document;
    try {
        document = engine::JsonMapper::Parse(input, kFile);
    } catch (const engine::JsonError& e) {
        if (e.File() != kFile)
            fuzz::Fail("a syntax error names another file", e.what());
        return 0;
    }
    // An explicit stack: only the code under test may run out of it on a deep document.
    std::vector<engine::JsonMapper> pending{engine::JsonMapper(document, kFile)};
    while (!pending.empty()) {
        const engine::JsonMapper value = pending.back();
        pending.pop_back();
        CheckValue(document, value);
        if (value.IsObject()) {
            for (const std::string& key : value.Keys())
                pending.push_back(value[key]);
        } else if (value.IsArray()) {
            for (std::size_t i = 0; i < value.Size(); ++i)
                pending.push_back(value[i]);
        }
    }
    return 0;
}
