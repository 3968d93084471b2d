// Fuzzes the XML helpers: parsing with line:column errors, the typed attribute reads, text
// reading and writing back.
//
// No text may crash, hang or leak; a position is always inside the text; and whatever parses
// writes back to text that parses again into the same document (written the same way).

#include "engine/base/Xml.h"

#include "FuzzSupport.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void CheckPosition(std::string_view text, engine::TextPosition at) {
    if (at.line < 1 || at.column < 1 || static_cast<std::size_t>(at.line) > text.size() + 1 ||
        static_cast<std::size_t>(at.column) > text.size() + 1)
        fuzz::Fail("position outside the text", std::string(text));
}

// Visits every node below `root` with an explicit stack: a deep document must only ever
// find faults of the code under test, never overflow the harness.
void Walk(const pugi::xml_node& root, std::string_view text) {
    std::vector<pugi::xml_node> pending;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        pending.push_back(child);
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        CheckPosition(text, engine::Xml::PositionOf(text, node));
        (void)engine::Xml::Text(node);
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            (void)engine::Xml::IntAttribute(node, a.name());
            (void)engine::Xml::FloatAttribute(node, a.name());
        }
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            pending.push_back(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    pugi::xml_document document;
    try {
        engine::Xml::Parse(document, input, "fuzz.xml");
    } catch (const engine::XmlError& e) {
        CheckPosition(input, e.Position());
        return 0;
    }
    Walk(document, input);

    // What we write must read back to the same text. The first write may still change a
    // document read from outside: a character reference to NUL ("&#x0;") ends its string there,
    // and an empty text node left behind writes as "<a></a>" but reads back as no node. So the
    // promise is checked from our own written text on.
    const auto reread = [](const std::string& text) {
        pugi::xml_document read;
        try {
            engine::Xml::Parse(read, text, "written.xml");
        } catch (const engine::XmlError& e) {
            fuzz::Fail("written text does not parse", text + "\n" + e.what());
        }
        return engine::Xml::ToText(read, engine::Xml::Layout::Compact);
    };
    const std::string written = reread(engine::Xml::ToText(document, engine::Xml::Layout::Compact));
    if (reread(written) != written)
        fuzz::Fail("a written document does not read back the same", written);
    return 0;
}
