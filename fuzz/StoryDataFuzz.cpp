// Fuzzes the reader of the story document ("ZLT_StoryData/ZLTData").
//
// No text may crash, hang or leak; a text is either refused with one error naming the
// document, or read; and whatever is read writes back to text that reads again into equal
// records, written the same way.

#include "engine/base/JsonMapper.h"

#include "FuzzSupport.h"
#include "story/Data/ZLTDataReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ZLTData::ZLT_Data read;
    try {
        read = ZLTDataReader::Read(input);
    } catch (const engine::JsonError& e) {
        if (e.File() != ZLTDataReader::kResourcePath || e.Problem().empty())
            fuzz::Fail("refused without naming the document and the problem", e.what());
        return 0;
    }
    const std::string first = ZLTDataReader::Write(read);
    ZLTData::ZLT_Data again;
    try {
        again = ZLTDataReader::Read(first);
    } catch (const engine::JsonError& e) {
        fuzz::Fail("written text does not read back", first + "\n" + e.what());
    }
    if (!(again == read))
        fuzz::Fail("written records do not read back equal", first);
    if (ZLTDataReader::Write(again) != first)
        fuzz::Fail("written records do not write back the same", first);
    return 0;
}
