#pragma once

#include "core/Assistants/GameCore/int2.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
} // namespace pugi

/// Reads the values of a level document's elements, failing with an `engine::XmlError` that
/// names the file, the element's line:column and the element. Numbers go through the engine's
/// locale-free parsers. Views the document text and file name; both must outlive it.
class LevelXmlReader {
public:
    /// `text` is the document the nodes were parsed from (empty for documents built in code:
    /// places then read 1:1); `file` names it in errors.
    LevelXmlReader(std::string_view text, std::string_view file) : documentText(text), fileName(file) {}

    [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& problem) const;

    /// The attribute's text; fails when it is missing.
    std::string_view Required(const pugi::xml_node& node, const char* name) const;
    /// A required decimal 32-bit integer.
    std::int32_t Int(const pugi::xml_node& node, const char* name) const;
    /// A 32-bit integer given as text (a list item of attribute `name`).
    std::int32_t IntText(const pugi::xml_node& node, const char* name, std::string_view text) const;
    /// A required float ("0.5", "-1E+20"; '.' is the only decimal point).
    float Float(const pugi::xml_node& node, const char* name) const;
    /// A required coordinate in the kit's "(x, y)" form.
    Tavrik::GameCore::int2 Coordinate(const pugi::xml_node& node, const char* name) const;
    /// A required "true" or "false", in any letter case.
    bool Flag(const pugi::xml_node& node, const char* name) const;
    /// The first child element of that name; fails when there is none.
    pugi::xml_node Child(const pugi::xml_node& node, const char* name) const;

    std::string_view File() const { return fileName; }

private:
    std::string_view documentText;
    std::string_view fileName;
};
