/*
 * Fetches attributes and child elements of a level document and converts their text to typed
 * values. The typed getters take the text from `Required`, parse it, and hand a problem to `Fail`,
 * which throws. A caller therefore gets a parsed value or an exception, never a silent default.
 */
#include "board/LevelXmlReader.h"

#include "engine/base/NumberText.h"
#include "engine/base/Xml.h"

#include <pugixml.hpp>

#include <optional>
#include <stdexcept>

using Tavrik::GameCore::int2;

namespace {

// Lowers only the ASCII letters of `text`, whatever the locale. `word` is compared as it stands,
// so it must be given in lower case: "TRUE" matches "true".
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

} // namespace

void LevelXmlReader::Fail(const pugi::xml_node& node, const std::string& problem) const {
    // The tag is put in front here, so callers pass only the rest of the sentence: `lacks its
    // element <c>` on a slot becomes `<slot> lacks its element <c>`.
    throw engine::Xml::ErrorAt(documentText, fileName, node, "<" + std::string(node.name()) + "> " + problem);
}

std::string_view LevelXmlReader::Required(const pugi::xml_node& node, const char* name) const {
    const std::optional<std::string_view> value = engine::Xml::Attribute(node, name);
    // `Fail` does not return, so the dereference below is reached only with a value; the other
    // getters rely on the same.
    if (!value)
        Fail(node, std::string("lacks the attribute \"") + name + "\"");
    return *value;
}

std::int32_t LevelXmlReader::Int(const pugi::xml_node& node, const char* name) const {
    return IntText(node, name, Required(node, name));
}

// `name` serves the message only. The error quotes the given `text`, so for a list attribute it
// shows the one bad item.
std::int32_t LevelXmlReader::IntText(const pugi::xml_node& node, const char* name, std::string_view text) const {
    const std::optional<int> number = engine::ParseInt(text);
    if (!number)
        Fail(node, std::string("has ") + name + "=" + Quoted(text) + ", which is not a 32-bit whole number");
    return *number;
}

float LevelXmlReader::Float(const pugi::xml_node& node, const char* name) const {
    const std::string_view text = Required(node, name);
    const std::optional<float> number = engine::ParseFloat(text);
    if (!number)
        Fail(node, std::string("has ") + name + "=" + Quoted(text) + ", which is not a number");
    return *number;
}

int2 LevelXmlReader::Coordinate(const pugi::xml_node& node, const char* name) const {
    const std::string_view text = Required(node, name);
    // `int2::Parse` reports bad text by exceptions that know nothing of the document. Both kinds
    // are turned into the reader's own error, which names the element and the attribute.
    try {
        return int2::Parse(text);
    } catch (const std::invalid_argument& e) {
        Fail(node, std::string("has ") + name + "=" + Quoted(text) + ": " + e.what());
    } catch (const std::out_of_range&) {
        Fail(node, std::string("has ") + name + "=" + Quoted(text) + ", whose numbers do not fit 32 bits");
    }
}

bool LevelXmlReader::Flag(const pugi::xml_node& node, const char* name) const {
    const std::string_view text = Required(node, name);
    // Only the two words count: "True" passes, while "1", "0" and an empty text fail.
    if (EqualsIgnoringCase(text, "true"))
        return true;
    if (EqualsIgnoringCase(text, "false"))
        return false;
    Fail(node, std::string("has ") + name + "=" + Quoted(text) + ", which is neither \"true\" nor \"false\"");
}

pugi::xml_node LevelXmlReader::Child(const pugi::xml_node& node, const char* name) const {
    const pugi::xml_node child = node.child(name);
    if (!child)
        Fail(node, std::string("lacks its element <") + name + ">");
    return child;
}
