// Fuzzes the tutorial-script reader.
//
// Any text gives a list of actions (none for a text that is not one whole document) and never
// crashes, hangs or leaks. Whatever reads is written back by the writer, and that text reads
// back to the same actions: the same classes in the same order, written the same way.

#include "FuzzSupport.h"
#include "match/Features/Dialogue/ActionInfo.h"
#include "match/Features/Dialogue/Dialogue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Dialogue::ActionList first = Dialogue::ReadScript(input, "fuzz");
    const std::string written = Dialogue::WriteScript(first);
    const Dialogue::ActionList second = Dialogue::ReadScript(written, "fuzz");
    if (second.size() != first.size())
        fuzz::Fail("the written script reads back to another number of actions", written);
    for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i]->ClassName() != second[i]->ClassName())
            fuzz::Fail("the written script reads back to other actions", written);
    if (Dialogue::WriteScript(second) != written)
        fuzz::Fail("the written script does not read back the same", written);
    return 0;
}
