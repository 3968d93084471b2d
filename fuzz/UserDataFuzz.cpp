// Fuzzes the reader of the story's key/value file ("UserData.json").
//
// No text may crash, hang or leak; a text is either refused with a reason or read; and whatever
// is read writes back to text that reads again into the same store, written the same way.

#include "FuzzSupport.h"
#include "profile/UserData/UserDataHandler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto read = UserDataHandler::Parse(input, problem);
    if (!read) {
        if (problem.empty())
            fuzz::Fail("refused without a reason", std::string(input));
        return 0;
    }
    const std::string first = UserDataHandler::ToJson(*read);
    const auto again = UserDataHandler::Parse(first, problem);
    if (!again)
        fuzz::Fail("written text does not read back", first + "\n" + problem);
    if (UserDataHandler::ToJson(*again) != first)
        fuzz::Fail("written data does not read back the same", first);
    return 0;
}
