/*
 * Parses XML text into pugixml documents, reads attributes and text from their nodes, and prints
 * nodes back to text. Faults are reported by place: pugixml gives a byte offset, and PositionAt
 * scans the same text again to turn it into a line and column. PositionOf and ErrorAt therefore
 * need the very text the document was parsed from. Nothing is kept between calls.
 */
#include "engine/base/Xml.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"

#include <pugixml.hpp>

#include <utility>

namespace engine {
namespace {

std::string Location(const std::string& file, TextPosition at) {
    return file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

/// Collects pugixml's output into a string.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

} // namespace

// The base class is built first, so Location and the message read `f` and `what` before the later
// initializers move them away.
XmlError::XmlError(std::string f, TextPosition at, std::string what)
    : std::runtime_error(Location(f, at) + ": " + what), file(std::move(f)), position(at), problem(std::move(what)) {}

TextPosition Xml::PositionAt(std::string_view text, std::ptrdiff_t offset) {
    // An offset before the text counts as its start and one past the end as its end.
    std::size_t end = offset < 0 ? 0 : static_cast<std::size_t>(offset);
    if (end > text.size())
        end = text.size();
    TextPosition at;
    std::size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        i = end < 3 ? end : 3;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++at.line; // "\n", "\r\n" (counted at its '\n') and a lone "\r" each end a line
            at.column = 1;
        } else if (c == '\r') {
            // the '\r' of "\r\n" takes no column
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++at.column; // continuation bytes belong to the character before
        }
    }
    return at;
}

TextPosition Xml::PositionOf(std::string_view text, const pugi::xml_node& node) {
    const std::ptrdiff_t offset = node.offset_debug();
    return PositionAt(text, offset < 0 ? 0 : offset);
}

XmlError Xml::ErrorAt(std::string_view text, std::string_view file, const pugi::xml_node& node, std::string problem) {
    return XmlError(std::string(file), PositionOf(text, node), std::move(problem));
}

void Xml::Parse(pugi::xml_document& document, std::string_view text, std::string_view file) {
    // Parsed from our own buffer, as UTF-8 whatever a declaration says, so that pugixml's byte
    // offsets are offsets into `text`. pugixml expands no external or custom entities.
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw XmlError(std::string(file), PositionAt(text, result.offset), result.description());
    // pugixml takes several root elements; an XML document has one.
    pugi::xml_node root;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (root) {
            // The error is built before the reset because `child` and `root` point into the
            // document and their names go with it.
            const XmlError error =
                ErrorAt(text, file, child,
                        "a second root element <" + std::string(child.name()) + "> after <" + root.name() + ">");
            document.reset();
            throw error;
        }
        root = child;
    }
}

// Only XmlError becomes false; other exceptions pass through. After a syntax error the document
// may still hold the nodes read before it.
bool Xml::TryParse(pugi::xml_document& document, std::string_view text, std::string_view file) {
    try {
        Parse(document, text, file);
        return true;
    } catch (const XmlError& e) {
        Log::Error(e.what());
        return false;
    }
}

// An attribute that is present but empty gives an empty view, not none.
std::optional<std::string_view> Xml::Attribute(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    return std::string_view(attribute.value());
}

std::optional<int> Xml::IntAttribute(const pugi::xml_node& node, const char* name) {
    const auto text = Attribute(node, name);
    return text ? ParseInt(*text) : std::nullopt;
}

std::optional<float> Xml::FloatAttribute(const pugi::xml_node& node, const char* name) {
    const auto text = Attribute(node, name);
    return text ? ParseFloat(*text) : std::nullopt;
}

std::string Xml::Text(const pugi::xml_node& node) {
    std::string text;
    // For <a>x<b>y</b>z</a> the result is "xz".
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    return text;
}

std::string Xml::ToText(const pugi::xml_node& node, Layout layout) {
    StringWriter writer;
    const unsigned flags = layout == Layout::Compact ? pugi::format_raw : pugi::format_indent;
    node.print(writer, "  ", flags, pugi::encoding_utf8);
    // A member of a local is not moved implicitly on return, so without std::move the text would
    // be copied.
    return std::move(writer.text);
}

} // namespace engine
