// Fuzzes the phrase-file reader.
//
// Any text either gives a table or a line:column error inside the text; nothing may crash,
// hang or leak, and a table read from a file holds only what the file's phrases say.

#include "engine/base/Xml.h"

#include "FuzzSupport.h"
#include "core/Assistants/PhraseTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        const PhraseTable::Phrases phrases = PhraseTable::Parse(input, "Languages/Fuzz.xml");
        // Keys and texts come out of attribute values, so neither can be longer than the file.
        for (const auto& [key, text] : phrases)
            if (key.size() > input.size() || text.size() > input.size())
                fuzz::Fail("a phrase longer than its file", input);
    } catch (const engine::XmlError& e) {
        const engine::TextPosition at = e.Position();
        if (at.line < 1 || at.column < 1 || static_cast<std::size_t>(at.line) > input.size() + 1 ||
            static_cast<std::size_t>(at.column) > input.size() + 1)
            fuzz::Fail("error position outside the text", input);
        if (e.File() != "Languages/Fuzz.xml")
            fuzz::Fail("error names another file", e.what());
    }
    return 0;
}
