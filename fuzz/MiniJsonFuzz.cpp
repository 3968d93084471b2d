// Fuzzes the kit's mini JSON reader and writer.
//
// The reader must never crash, hang or throw on any text, and whatever the writer makes of
// a value must read back: writing, reading and writing again settles on one text.

#include "FuzzSupport.h"
#include "core/Assistants/GameCore/JSONUtility.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const JSONUtility::Value value = JSONUtility::Deserialize(input);

    // Read values stay within the depth limit, so they can always be written.
    const std::string first = JSONUtility::Serialize(value);
    const JSONUtility::Value reread = JSONUtility::Deserialize(first);
    if (reread.IsNull() && !value.IsNull())
        fuzz::Fail("written text does not read back", first);

    // A first pass may normalise (invalid UTF-8 to U+FFFD, a double such as 2.0 to the
    // integer 2, -0.0 to 0); after it the text must be stable.
    const std::string second = JSONUtility::Serialize(reread);
    const std::string third = JSONUtility::Serialize(JSONUtility::Deserialize(second));
    if (second != third)
        fuzz::Fail("written text is not stable", second + " / " + third);
    return 0;
}
