// Fuzzes the level file reader (the XML of "Levels/level_NNNNNNNN") and the reading of a
// content entry from a parameter's text, as the extended generator reads its cases.
//
// No text may crash, hang or leak; a refused text names a place inside it; and whatever is read
// writes back to XML that reads again into the same level, written the same way. The session
// copy of a level writes and reads back too.

#include "engine/base/Log.h"
#include "engine/base/Xml.h"

#include "board/LevelDesign.h"
#include "board/LevelXmlReader.h"
#include "board/SlotContent.h"

#include <pugixml.hpp>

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

void CheckPlace(const engine::XmlError& e, std::size_t size, const std::string& text) {
    const engine::TextPosition at = e.Position();
    if (at.line < 1 || at.column < 1 || static_cast<std::size_t>(at.line) > size + 1 ||
        static_cast<std::size_t>(at.column) > size + 1)
        Fail("position outside the text", text);
}

// A parameter text read as a content entry: it may fail, but never otherwise than with a place.
void ReadAsContent(const std::string& text) {
    pugi::xml_document document;
    try {
        engine::Xml::Parse(document, text, "case.xml");
        const auto entry = SlotContent::Deserialize(document.document_element(), LevelXmlReader(text, "case.xml"));
        entry->Clone();
    } catch (const engine::XmlError& e) {
        CheckPlace(e, text.size(), text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEchoToStderr(false);

    const std::string input(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<LevelDesign> level;
    try {
        level = LevelDesign::Read(input, "fuzz.xml");
    } catch (const engine::XmlError& e) {
        CheckPlace(e, size, input);
        return 0;
    }
    const std::string first = level->ToXml("level");
    std::shared_ptr<LevelDesign> again;
    try {
        again = LevelDesign::Read(first, "written.xml");
    } catch (const engine::XmlError& e) {
        Fail("written level does not read back", first + "\n" + e.what());
    }
    if (again->ToXml("level") != first)
        Fail("written level does not read back the same", first);

    const std::string copied = level->Clone()->ToXml("level");
    try {
        LevelDesign::Read(copied, "copy.xml");
    } catch (const engine::XmlError& e) {
        Fail("the session copy does not read back", copied + "\n" + e.what());
    }

    for (const auto& cell : level->slots)
        for (const auto& entry : cell->content)
            for (const auto& parameter : entry->parameters)
                if (!parameter->Text.empty())
                    ReadAsContent(parameter->Text);
    return 0;
}
