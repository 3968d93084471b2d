// Fuzzes the reader of the story's key/value file ("UserData.json").
//
// No text may crash, hang or leak; a text is either refused with a reason or read; and whatever
// is read writes back to text that reads again into the same store, written the same way.

#include "engine/base/Log.h"

#include "profile/UserData/UserDataHandler.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", what, text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto read = UserDataHandler::Parse(input, problem);
    if (!read) {
        if (problem.empty())
            Fail("refused without a reason", std::string(input));
        return 0;
    }
    const std::string first = UserDataHandler::ToJson(*read);
    const auto again = UserDataHandler::Parse(first, problem);
    if (!again)
        Fail("written text does not read back", first + "\n" + problem);
    if (UserDataHandler::ToJson(*again) != first)
        Fail("written data does not read back the same", first);
    return 0;
}
