#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace engine {

/// A place in a text: 1-based line, and 1-based column counted in characters (UTF-8 sequences).
struct TextPosition {
    int line = 1;
    int column = 1;
};

/// Bad XML, or XML without the expected content: what() reads "<file>:<line>:<column>: <problem>".
class XmlError : public std::runtime_error {
public:
    XmlError(std::string file, TextPosition position, std::string problem);

    const std::string& File() const { return file; }
    TextPosition Position() const { return position; }
    const std::string& Problem() const { return problem; }

private:
    std::string file;
    TextPosition position;
    std::string problem;
};

/// Helpers over pugixml: parsing with errors that name the file and line:column, typed
/// attribute reads without the locale, element text, and writing a document back to text.
/// The game builds its XML through the document, never by gluing strings.
class Xml {
public:
    enum class Layout {
        Compact,  // one line, nothing added
        Indented, // two spaces per level, one element per line
    };

    /// Parses UTF-8 `text` into `document` (which is cleared first). Exactly one root element
    /// is required. Throws `XmlError` naming `file` and the line:column of the fault.
    static void Parse(pugi::xml_document& document, std::string_view text, std::string_view file);
    /// `Parse`, logging the error instead of throwing; false on error.
    static bool TryParse(pugi::xml_document& document, std::string_view text, std::string_view file);

    /// The line and column of byte `offset` of `text` (a leading byte order mark takes no column).
    static TextPosition PositionAt(std::string_view text, std::ptrdiff_t offset);
    /// Where `node` was in `text`, the text its document was parsed from (line 1, column 1 for
    /// nodes made by code).
    static TextPosition PositionOf(std::string_view text, const pugi::xml_node& node);
    /// An error at `node`, for content that is well-formed XML but wrong for the game.
    static XmlError ErrorAt(std::string_view text, std::string_view file, const pugi::xml_node& node,
                            std::string problem);

    /// The attribute's text; none when missing. Valid while the document lives.
    static std::optional<std::string_view> Attribute(const pugi::xml_node& node, const char* name);
    /// The attribute as an int (`ParseInt` rules: white space around, optional sign, digits);
    /// none when missing, not a number or out of range.
    static std::optional<int> IntAttribute(const pugi::xml_node& node, const char* name);
    /// The attribute as a float ("0.5", "-1e3"; '.' is the only decimal point); none when
    /// missing or not a number.
    static std::optional<float> FloatAttribute(const pugi::xml_node& node, const char* name);

    /// The text directly inside `node`: its character data and CDATA children joined in order
    /// (child elements are skipped). Empty when it has none.
    static std::string Text(const pugi::xml_node& node);

    /// `node` (an element, or a whole document) as UTF-8 text. A declaration is written only
    /// when the document holds one.
    static std::string ToText(const pugi::xml_node& node, Layout layout = Layout::Indented);
};

} // namespace engine
